// The support form's checks and its store, without a server.

#include "SupportForm.h"

#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"

namespace quellon::test {
namespace {

using feed::SupportRequest;

// Checks what the support form accepts, how it reads raw field values, and how its store opens an
// existing database file. This function supplies one request that passes all checks, so a test can
// spoil a single field and know that any problem reported comes from that field. The reading test
// goes through readSupportRequest first and then hands the result to the same checks. The store
// test works on a real SQLite file in a temporary directory: it writes an old table, lets the
// store open it and add a request, then reads the rows back over a separate connection.
SupportRequest complete() {
    return {"QuellonforAndroid", "1.1.0.100", "Ana Ruiz", "ana@example.com", "Lens", "Which lens?"};
}

// Builds values exactly at a limit or one past it. The piece may be several bytes long, so 101
// times a two-byte character gives 202 bytes but 101 characters.
std::string repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(SupportFormTest, ChecksNameEachFieldThatCannotBeAccepted) {
    struct Case {
        std::string field;
        std::string value;
        std::string problem;  // the message for `field`; empty when the value is accepted
    };
    // Limits are tested in pairs where it matters: the value at the limit passes, and one
    // character more yields the message with both numbers, such as 4001 against 4000.
    const Case table[] = {
        {"name", "", "Please enter your name."},
        {"description", "", "Please describe the problem."},
        {"model", "", ""},  // a form opened without the app's query can still be sent
        {"name", repeat("\xC3\xA9", feed::kMaxNameLength), ""},  // counted in characters, not bytes
        {"name", repeat("\xC3\xA9", feed::kMaxNameLength + 1), "Name is too long: 101 characters, at most 100."},
        {"model", std::string(feed::kMaxAppFieldLength + 1, 'Q'), "Model is too long: 101 characters, at most 100."},
        {"email", "a@b.c", ""},
        {"email", "ana@example", "Please enter an e-mail address such as name@example.com."},
        {"email", "ana@@example.com", "Please enter an e-mail address such as name@example.com."},
        {"email", "ana ruiz@example.com", "Please enter an e-mail address such as name@example.com."},
        {"email", "@example.com", "Please enter an e-mail address such as name@example.com."},
        {"email", "ana@example.com\nBcc: all@example.com", "Please enter an e-mail address such as name@example.com."},
        {"subject", "Lens\nBcc: all@example.com", "Please keep the subject on one line."},
        {"name", "Ana\nRuiz", "Please keep the name on one line."},
        {"description", "two\nlines", ""},
        // Chinese (three bytes a character in UTF-8), accented and four-byte characters count one each.
        {"description", repeat("\xE9\x95\x9C", feed::kMaxDescriptionLength), ""},
        {"description", repeat("\xC3\xA9", feed::kMaxDescriptionLength), ""},
        {"description", repeat("\xF0\x9F\x93\xB7", feed::kMaxDescriptionLength), ""},
        {"description", repeat("\xE9\x95\x9C", feed::kMaxDescriptionLength + 1),
         "Description is too long: 4001 characters, at most 4000."},
        {"subject", repeat("\xE9\x95\x9C", feed::kMaxSubjectLength), ""},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.field + " = " + c.value.substr(0, 40));
        SupportRequest request = complete();
        // Maps each field name to the member of this round's request, so a row can overwrite its
        // field by name. A misspelt name in the table makes at() throw instead of passing
        // unnoticed.
        std::map<std::string, std::string*> fields = {{"model", &request.model},
                                                      {"name", &request.name},
                                                      {"email", &request.email},
                                                      {"subject", &request.subject},
                                                      {"description", &request.description}};
        *fields.at(c.field) = c.value;
        auto problems = feed::checkSupportRequest(request);
        if (c.problem.empty()) {
            // The streamed message is evaluated only when the expectation fails, so front() is
            // never called on an empty list.
            EXPECT_TRUE(problems.empty()) << problems.front().message;
        } else {
            // Exactly one problem also shows that the untouched fields stay accepted. The
            // assertion ends the test before problems[0] could be read from an empty list.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].field, c.field);
            EXPECT_EQ(problems[0].message, c.problem);
        }
    }
}

// With the limit of 4000 the text repeats a five-byte piece 1000 times, so it arrives with over
// 5000 bytes. Each CR LF becomes one LF, which leaves 4000 characters, and trimming takes the two
// spaces and the last line end, leaving 3999.
TEST(SupportFormTest, ReadingTrimsAndCountsABrowsersLineEndsOnce) {
    // A browser sends each line end of a text area as CR LF and counts it as one character.
    const std::string typed = repeat("abc\r\n", feed::kMaxDescriptionLength / 4) + "  ";
    SupportRequest request = feed::readSupportRequest([&](const std::string& name) {
        return name == "description" ? typed : name == "name" ? std::string(" \tAna\r\n") : std::string();
    });
    EXPECT_EQ(request.name, "Ana");
    EXPECT_EQ(request.description, repeat("abc\n", feed::kMaxDescriptionLength / 4 - 1) + "abc");
    // Only the description is looked at here, because the email was read as empty and may rightly
    // be reported.
    for (const auto& problem : feed::checkSupportRequest(request)) EXPECT_NE(problem.field, "description");
}

TEST(SupportFormTest, StoreTakesOverATableOfTheOlderFormWithItsRows) {
    TempDir dir;
    const std::filesystem::path file = dir / "support.db";
    {
        // The inner blocks end the lifetime of one database object before the next one opens the
        // same file.
        Database old;
        ASSERT_EQ(old.open(file.string()), Database::kOk);
        // The old table has a message column but neither subject nor description. Its one row
        // takes id 1, which is why the store's first new request is expected to get id 2.
        ASSERT_EQ(old.exec("CREATE TABLE SupportRequest (id INTEGER PRIMARY KEY AUTOINCREMENT, received TEXT NOT "
                           "NULL, model TEXT NOT NULL, firmware TEXT NOT NULL, name TEXT NOT NULL, email TEXT NOT "
                           "NULL, message TEXT NOT NULL);"
                           "INSERT INTO SupportRequest VALUES (1, 'then', 'm', 'f', 'Old', 'o@x.y', 'Old question')"),
                  Database::kOk);
    }
    {
        feed::SupportStore store;
        std::string error;
        ASSERT_TRUE(store.open(file, &error)) << error;
        EXPECT_EQ(store.add(complete()), 2);
    }
    Database db;
    ASSERT_EQ(db.open(file.string(), Database::OpenMode::ReadOnly), Database::kOk);
    Rows rows = db.query("SELECT name, subject, description FROM SupportRequest ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("description"), "Old question");
    // The old message is now found under description, while the subject, which the old table never
    // held, reads as empty.
    EXPECT_EQ(rows[0].text("subject"), "");
    EXPECT_EQ(rows[1].text("subject"), "Lens");
}

}  // namespace
}  // namespace quellon::test
