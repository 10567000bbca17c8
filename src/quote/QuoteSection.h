#pragma once
// The quote section of the project screen: the quote's terms (each a tap to type it), its lines
// (quantity, item, unit price and line total, "price on request", or why a price is refused; a
// tap types the line's own margin), the sums, how many items have no price, and "Prices", which
// opens the Prices screen. The project screen lists the rows and hands the taps on.

#include <functional>
#include <string>

#include "platform/Value.h"
#include "projects/ProjectSection.h"

namespace quellon {

class QuoteDataController;
class SeceneController;
class Toast;

class QuoteSection : public ProjectSection {
public:
    static constexpr const char* kSection = "Quote";
    static constexpr const char* kPricesLabel = "Prices";

    // The maker the App hands to the project screen: opens the quotes' file when it is there.
    static ProjectSectionMaker maker(QuoteDataController& quotes);

    // `changed` is called after an edit was stored, to show the project again.
    QuoteSection(QuoteDataController& quotes, SeceneController& scenes, Toast& toast, std::function<void()> changed);

    // The section's rows for the project: "name" with "value" or "detail", "note" for a sentence,
    // "action" for a forward row; taps carry "quoteField", "quoteLine" or the action.
    Rows rows(long long projectId) const override;
    // True when the row was the section's (then it has been handled).
    bool onTap(long long projectId, const Row& row) override;
    std::string heading() const override { return kSection; }

private:
    void editTerm(long long projectId, const std::string& field, const std::string& label, const std::string& text);
    void editLineMargin(long long projectId, const std::string& lineKey, const std::string& label, const std::string& text);

    QuoteDataController& quotes_;
    SeceneController& scenes_;
    Toast& toast_;
    std::function<void()> changed_;
};

}  // namespace quellon
