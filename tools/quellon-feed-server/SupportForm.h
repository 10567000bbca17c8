#pragma once
// The technical-support form of the maker's web server: the page a person fills in (the app's
// model and firmware come from the address the app opens), the checks a submission must pass,
// the confirmation page, and the SQLite table every accepted submission is stored in.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Database.h"

namespace quellon::feed {

// One submission: the app it came from and what the person wrote.
struct SupportRequest {
    std::string model;
    std::string firmware;
    std::string name;
    std::string email;
    std::string subject;
    std::string description;
};

// A field that cannot be accepted: its form name and the message shown beside it.
struct FieldProblem {
    std::string field;
    std::string message;
};

// The limits, in characters, that the page announces and the server enforces.
inline constexpr size_t kMaxNameLength = 100;
inline constexpr size_t kMaxEmailLength = 254;
inline constexpr size_t kMaxSubjectLength = 200;
inline constexpr size_t kMaxDescriptionLength = 4000;
inline constexpr size_t kMaxAppFieldLength = 100;  // model and firmware

// The largest body a submission within these limits can have: every field at its limit in
// characters of four UTF-8 bytes each, each byte percent-encoded ("%F0"), with its name, "=" and
// "&". The server refuses a longer body before reading it.
size_t supportBodyLimit();

// Reads a submission through `param` (a form field's value by name, "" when absent): every
// field trimmed, line ends of the description made "\n" as the page counted them.
SupportRequest readSupportRequest(const std::function<std::string(const std::string&)>& param);

// What keeps `request` from being stored, in the order of the form; empty when nothing does.
// Every field but the description is one line: a line break in a subject or an e-mail address
// is refused (it could start a header of a mail made from them).
std::vector<FieldProblem> checkSupportRequest(const SupportRequest& request);

// The form with the values of `request` filled in and each problem beside its field; `notice`
// (when not empty) stands above the form.
std::string supportFormPage(const SupportRequest& request, const std::vector<FieldProblem>& problems = {},
                            const std::string& notice = {});

// The page shown once `request` is stored under `number`.
std::string supportThanksPage(const SupportRequest& request, long long number);

// The submissions, one row each in the table SupportRequest of an SQLite file. Each add() is a
// transaction of its own, committed before it returns.
class SupportStore {
public:
    // Opens or creates `file` (and its folder) and the table; false with `error` on failure.
    bool open(const std::filesystem::path& file, std::string* error);
    // Stores `request` with the current UTC time; its number, or 0 when it was not stored.
    long long add(const SupportRequest& request);

private:
    // A table written before subject and description were separate fields gets both columns.
    bool upgradeTable();

    std::mutex mutex_;  // handlers run on several threads
    Database db_;
};

}  // namespace quellon::feed
