#pragma once
// A project's quote settings in projects.db (the tables ProjectStore's schema gives it). Every
// statement binds its values.

#include <optional>
#include <string>

#include "platform/Database.h"
#include "quote/QuoteRecords.h"

namespace quellon {

class QuoteStore {
public:
    explicit QuoteStore(Database& projectsDb) : db_(projectsDb) {}

    // The project's settings; the defaults, without a number, for a file made before quotes that
    // was opened read-only.
    QuoteSettings settings(long long projectId);
    // Stores every field but the number (and the line margins); empty on success, else the message.
    std::string store(const QuoteSettings& settings);
    // A line's own margin; nothing goes back to the quote's.
    std::string setLineMargin(long long projectId, const std::string& lineKey, std::optional<long long> margin);

private:
    Database& db_;
};

// Why a value cannot be a quote's, or empty: a margin up to 1000 %, a discount up to 100 %, a tax
// up to 100 %, validity 1 to 3650 days, a currency of three letters.
std::string quoteSettingsProblem(const QuoteSettings& settings);

}  // namespace quellon
