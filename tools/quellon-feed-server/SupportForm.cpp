/*
 * Renders the support form, reads and checks what a person sends back, and keeps accepted requests
 * in SQLite. The table kFields drives the reading, the checks, the body limit and the HTML, so the
 * page and the server work from the same limits. A submission goes through readSupportRequest,
 * then checkSupportRequest; with problems it goes back into supportFormPage, otherwise to
 * SupportStore::add and supportThanksPage. The store checks nothing itself, so add() relies on
 * that order. SupportStore::open must succeed before add(), and both hold the store's mutex while
 * they use the database.
 */
#include "SupportForm.h"

#include <cctype>
#include <ctime>

#include "FeedServer.h"
#include "platform/HttpClient.h"

namespace quellon::feed {

namespace {

// AppValue fields are read-only and stand in a row of their own above the others. Email swaps the
// one-line check for the address check, and only TextArea may hold line breaks.
enum class Control { AppValue, Text, Email, TextArea };

// One field of the form, in page order. A field without an empty message may stay empty.
struct FieldRule {
    const char* name;  // form field name and table column
    const char* label;
    // Also written as the maxlength attribute. Browsers count UTF-16 units there, so an emoji is
    // two for the page and one for characterCount: a text the page lets through is not too long
    // here.
    size_t maxLength;  // in characters
    const char* emptyMessage;
    Control control;
    const char* autocomplete;
    // A pointer to member, so that one loop can read or fill this field of whichever request it is
    // given.
    std::string SupportRequest::*value;
};

// The row order is the order of the problems and, within each of its two groups, of the fields on
// the page. Names and labels go into the HTML unescaped, so they must stay free of markup. A new
// row also needs its column in kSchema, in the INSERT of add() and, for existing files, in
// upgradeTable.
const FieldRule kFields[] = {
    {"model", "Model", kMaxAppFieldLength, nullptr, Control::AppValue, "off", &SupportRequest::model},
    {"firmware", "Firmware", kMaxAppFieldLength, nullptr, Control::AppValue, "off", &SupportRequest::firmware},
    {"name", "Name", kMaxNameLength, "Please enter your name.", Control::Text, "name", &SupportRequest::name},
    {"email", "E-mail", kMaxEmailLength, "Please enter your e-mail address.", Control::Email, "email",
     &SupportRequest::email},
    {"subject", "Subject", kMaxSubjectLength, "Please enter a subject.", Control::Text, "off",
     &SupportRequest::subject},
    {"description", "Description", kMaxDescriptionLength, "Please describe the problem.", Control::TextArea, "off",
     &SupportRequest::description},
};

// IF NOT EXISTS leaves an older table as it is, which is why open() runs upgradeTable afterwards.
// AUTOINCREMENT keeps the number of a deleted request from being given out again.
const char* kSchema = R"(CREATE TABLE IF NOT EXISTS SupportRequest (
 id INTEGER PRIMARY KEY AUTOINCREMENT, received TEXT NOT NULL, model TEXT NOT NULL,
 firmware TEXT NOT NULL, name TEXT NOT NULL, email TEXT NOT NULL, subject TEXT NOT NULL,
 description TEXT NOT NULL))";

// The class names must match those written by fieldHtml, problemSummary and supportFormPage.
const char* kFormStyle =
    "form{margin-top:1em}.field{margin:0 0 1em}label{display:block;font-weight:bold;margin-bottom:.3em}"
    "input,textarea{box-sizing:border-box;width:100%;font:inherit;padding:.45em;border:1px solid #999;"
    "border-radius:4px}textarea{height:9em;resize:vertical}.app{display:flex;gap:1em}.app .field{flex:1}"
    "input[readonly]{background:#eee;border-color:#ccc;color:#333}.invalid input,.invalid textarea{"
    "border:2px solid #b00}.problem{color:#b00;margin:.3em 0 0}.summary{border:2px solid #b00;"
    "border-radius:4px;padding:.2em .8em;margin:1em 0}.summary a{color:#b00}.notice{font-weight:bold}"
    "button{font:inherit;font-weight:bold;padding:.6em 2.5em;border:0;border-radius:4px;background:#1a5fb4;"
    "color:#fff}dt{font-weight:bold}dd{margin:0 0 .6em}";

// Text of nothing but white space becomes empty, so a field filled with blanks counts as not
// filled in. For "  a b " first is 2 and the last kept position 4, so 4 - 2 + 1 = 3 characters
// remain.
std::string trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A browser sends a text area's line ends as CR LF but counts each as one character.
std::string unixLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the LF of a pair so that it yields one line end; a lone CR yields one too:
            // "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Characters of UTF-8 text: every byte that does not continue a sequence starts one.
size_t characterCount(const std::string& text) {
    size_t count = 0;
    // Continuation bytes have the top bits 10. "é" is C3 A9: C3 masks to C0 and counts, A9 masks
    // to 80 and does not, so the length is 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// A plain check that catches typing slips: something@host.domain without spaces.
bool looksLikeEmail(const std::string& email) {
    auto at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos) return false;
    // Line breaks are refused here, which is why checkSupportRequest leaves e-mail out of its
    // one-line check.
    if (email.find_first_of(" \t\r\n,;<>") != std::string::npos) return false;
    const std::string domain = email.substr(at + 1);
    auto dot = domain.find('.');
    return dot != std::string::npos && dot > 0 && domain.back() != '.' && domain.find("..") == std::string::npos;
}

std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the caller's own tm, where gmtime would share one buffer between the handler
    // threads.
    gmtime_r(&now, &tm);
    char buf[32];
    // Largest unit first and zero-padded, so sorting the column as text sorts it by time.
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// An empty result means that the field has no problem. Taking the first match loses nothing, as
// checkSupportRequest reports at most one problem per field.
std::string problemFor(const std::vector<FieldProblem>& problems, const std::string& field) {
    for (const FieldProblem& p : problems)
        if (p.field == field) return p.message;
    return {};
}

std::string fieldHtml(const FieldRule& rule, const SupportRequest& request, const std::string& problem) {
    const std::string name = rule.name;
    // The value is what a person typed or an address carried, so it must be escaped before it goes
    // into an attribute or a text area.
    const std::string value = htmlEscape(request.*rule.value);
    std::string attributes = " id=\"" + name + "\" name=\"" + name + "\" maxlength=\"" +
                             std::to_string(rule.maxLength) + "\" autocomplete=\"" + rule.autocomplete + "\"";
    // A readonly input is still submitted with the form, unlike a disabled one, so model and
    // firmware come back with the request.
    if (rule.control == Control::AppValue) attributes += " readonly";
    if (rule.emptyMessage) attributes += " required";
    // Points to the id of the problem paragraph added below; the two must be built alike for a
    // screen reader to read the message with the field.
    if (!problem.empty()) attributes += " aria-invalid=\"true\" aria-describedby=\"" + name + "-problem\"";

    std::string control;
    switch (rule.control) {
        case Control::TextArea: control = "<textarea" + attributes + ">" + value + "</textarea>"; break;
        case Control::Email: control = "<input type=\"email\"" + attributes + " value=\"" + value + "\">"; break;
        default: control = "<input type=\"text\"" + attributes + " value=\"" + value + "\">";
    }
    std::string html = std::string("<div class=\"field") + (problem.empty() ? "" : " invalid") + "\"><label for=\"" +
                       name + "\">" + rule.label + "</label>" + control;
    if (!problem.empty()) html += "<p class=\"problem\" id=\"" + name + "-problem\">" + htmlEscape(problem) + "</p>";
    return html + "</div>\n";
}

std::string problemSummary(const std::vector<FieldProblem>& problems) {
    if (problems.empty()) return {};
    std::string html = "<div class=\"summary\" role=\"alert\"><p>The request was not sent. Please correct:</p><ul>";
    // The link leads to the input itself, because fieldHtml uses the field name as its id.
    for (const FieldProblem& p : problems)
        html += "<li><a href=\"#" + htmlEscape(p.field) + "\">" + htmlEscape(p.message) + "</a></li>";
    return html + "</ul></div>\n";
}

}  // namespace

// Each field adds its name, two separators and 12 bytes per character: "name" gives 4 + 2 + 100 *
// 12 = 1206. The six fields together come to 40 + 12 + 4754 * 12 = 57100 bytes.
size_t supportBodyLimit() {
    constexpr size_t kEncodedBytesPerCharacter = 4 * 3;
    size_t limit = 0;
    for (const FieldRule& rule : kFields)
        limit += std::char_traits<char>::length(rule.name) + 2 + rule.maxLength * kEncodedBytesPerCharacter;
    return limit;
}

SupportRequest readSupportRequest(const std::function<std::string(const std::string&)>& param) {
    SupportRequest request;
    // Line ends are converted in every field, not only the description, so a lone CR cannot slip
    // past the one-line check, which looks for "\n" alone.
    for (const FieldRule& rule : kFields) request.*rule.value = trim(unixLineEnds(param(rule.name)));
    return request;
}

std::vector<FieldProblem> checkSupportRequest(const SupportRequest& request) {
    std::vector<FieldProblem> problems;
    for (const FieldRule& rule : kFields) {
        const std::string& value = request.*rule.value;
        const size_t length = characterCount(value);
        // The branches exclude one another, so a field gets one message, the first that applies.
        // An empty model or firmware has no message and passes all of them.
        if (value.empty() && rule.emptyMessage) {
            problems.push_back({rule.name, rule.emptyMessage});
        } else if (length > rule.maxLength) {
            problems.push_back({rule.name, std::string(rule.label) + " is too long: " + std::to_string(length) +
                                               " characters, at most " + std::to_string(rule.maxLength) + "."});
        } else if (rule.control != Control::TextArea && rule.control != Control::Email &&
                   value.find('\n') != std::string::npos) {
            std::string label = rule.label;
            // Turns "Subject" into "subject" for the middle of a sentence. tolower is undefined
            // for negative values, hence the cast to unsigned char.
            label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
            problems.push_back({rule.name, "Please keep the " + label + " on one line."});
        } else if (rule.control == Control::Email && !looksLikeEmail(value)) {
            problems.push_back({rule.name, "Please enter an e-mail address such as name@example.com."});
        }
    }
    return problems;
}

std::string supportFormPage(const SupportRequest& request, const std::vector<FieldProblem>& problems,
                            const std::string& notice) {
    std::string body = "<h1>Technical Support</h1>\n<p>Describe the problem and we will answer by e-mail.</p>\n";
    if (!notice.empty()) body += "<p class=\"notice\" role=\"alert\">" + htmlEscape(notice) + "</p>\n";
    body += problemSummary(problems);
    body += std::string("<form method=\"post\" action=\"") + kSupportFormPath + "\" accept-charset=\"utf-8\">\n";
    body += "<div class=\"app\">";
    // Two passes over the table: the app's values first, inside the flex row, then the fields the
    // person fills in.
    for (const FieldRule& rule : kFields) {
        if (rule.control == Control::AppValue) body += fieldHtml(rule, request, problemFor(problems, rule.name));
    }
    body += "</div>\n";
    for (const FieldRule& rule : kFields) {
        if (rule.control != Control::AppValue) body += fieldHtml(rule, request, problemFor(problems, rule.name));
    }
    body += "<button type=\"submit\">Send</button>\n</form>";
    return htmlPage("Technical Support", body, kFormStyle);
}

std::string supportThanksPage(const SupportRequest& request, long long number) {
    // Carries model and firmware over to the next form. The ampersand is written as an entity
    // because the address ends up in an href attribute.
    const std::string again = std::string(kSupportFormPath) + "?model=" + HttpClient::urlEncode(request.model) +
                              "&amp;firmware=" + HttpClient::urlEncode(request.firmware);
    std::string body = "<h1>Request received</h1>\n<p>Thank you, " + htmlEscape(request.name) +
                       ". Your request number is " + std::to_string(number) + ".</p>\n<p>We will answer at " +
                       htmlEscape(request.email) + ".</p>\n<dl><dt>Subject</dt><dd>" +
                       htmlEscape(request.subject) + "</dd><dt>App</dt><dd>" + htmlEscape(request.model) + " " +
                       htmlEscape(request.firmware) + "</dd></dl>\n<p><a href=\"" + again +
                       "\">Send another request</a></p>";
    return htmlPage("Technical Support", body, kFormStyle);
}

bool SupportStore::open(const std::filesystem::path& file, std::string* error) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    // The error code is not looked at: if the folder is missing afterwards, opening the file fails
    // and is reported below.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (db_.open(file.string()) != Database::kOk || db_.exec(kSchema) != Database::kOk || !upgradeTable()) {
        // The message is taken before close(), while it still belongs to the step that failed.
        if (error) *error = "cannot open the support file " + file.string() + ": " + db_.errorMessage();
        db_.close();
        return false;
    }
    return true;
}

// Called by open() with mutex_ held; it must not lock it again, since std::mutex is not recursive.
bool SupportStore::upgradeTable() {
    bool hasSubject = false;
    bool hasMessage = false;
    for (const Row& column : db_.query("PRAGMA table_info(SupportRequest)")) {
        hasSubject = hasSubject || column.text("name") == "subject";
        hasMessage = hasMessage || column.text("name") == "message";
    }
    // A table that kSchema has just created has the column already and is left alone.
    if (hasSubject) return true;
    // The rename and the new column belong to one transaction, committed only after both have
    // succeeded.
    Transaction transaction(db_);
    if (hasMessage && db_.exec("ALTER TABLE SupportRequest RENAME COLUMN message TO description") != Database::kOk)
        return false;
    // SQLite adds a NOT NULL column only with a default that is not null; the rows already stored
    // take that value.
    return db_.exec("ALTER TABLE SupportRequest ADD COLUMN subject TEXT NOT NULL DEFAULT ''") == Database::kOk &&
           transaction.commit() == Database::kOk;
}

long long SupportStore::add(const SupportRequest& request) {
    std::lock_guard lock(mutex_);
    // The text is bound to placeholders and never becomes part of the SQL. The values must stay in
    // the order of the column list.
    int rc = db_.exec(
        "INSERT INTO SupportRequest (received, model, firmware, name, email, subject, description) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {Value(utcNow()), Value(request.model), Value(request.firmware), Value(request.name), Value(request.email),
         Value(request.subject), Value(request.description)});
    // Read under the same lock as the insert, so another thread's row cannot come between and give
    // its number to this request.
    return rc == Database::kOk ? db_.lastInsertRowId() : 0;
}

}  // namespace quellon::feed
