// Table import: a parsed table file replaces its table in one transaction; the version file
// replaces the AppInformation record.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "db/DataBaseController.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Xml.h"
#include "records/StringHelpers.h"

namespace quellon {

namespace {

// The table files, in the order every import processes them.
constexpr const char* kTableFiles[] = {
    "Attribute.xml",          "Label.xml",         "Product.xml",       "ProductAndAccessory.xml",
    "ProductAttribute.xml",   "ProductClass.xml",  "ProductCompression.xml", "ProductDescription.xml",
    "ProductFPS.xml",         "ProductLens.xml",   "ProductPower.xml",  "ProductRecommend.xml",
    "ProductResolution.xml",  "ProductSpec.xml",   "RecordingMode.xml", "SystemSelector.xml",
};

constexpr int kOk = Database::kOk;
constexpr int kError = 1;  // SQLite's generic error code, for failures found before SQLite runs
constexpr int kDiskFull = 13;  // SQLITE_FULL

// An identifier in double quotes, for names that were checked against the schema.
std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Binds a field's value: no text gives NULL; a text that reads as a decimal number gives that
// number, an integer when it has neither a point nor an exponent; any other text is bound as
// written. An integer too large for 64 bits stays text, so that no digit is lost. The text is
// bound in place: the rows outlive the statement's step.
int bindField(Statement& statement, int index, const std::optional<std::string_view>& text) {
    if (!text) return statement.bindAt(index, Value());
    // Most texts are words: only a digit, sign or point after the blanks can start a number.
    size_t first = 0;
    while (first < text->size() && isBlank((*text)[first])) ++first;
    const char lead = first < text->size() ? (*text)[first] : 'x';
    if ((lead >= '0' && lead <= '9') || lead == '-' || lead == '+' || lead == '.') {
        // Plain digits, the usual case, are read here; everything else by parseDecimal.
        size_t end = text->size();
        while (end > first && isBlank((*text)[end - 1])) --end;
        size_t digits = first;
        long long integer = 0;
        while (digits < end && digits - first < 18 && (*text)[digits] >= '0' && (*text)[digits] <= '9')
            integer = integer * 10 + ((*text)[digits++] - '0');
        if (digits == end && end > first) return statement.bindAt(index, Value(integer));
        if (auto number = parseDecimal(*text)) {
            if (number->isInteger) return statement.bindAt(index, Value(number->integer));
            if (text->find_first_of(".eE") != std::string::npos) return statement.bindAt(index, Value(number->real));
        }
    }
    return statement.bindTextView(index, *text);
}

// What a numeric column of the catalogue may hold: SQLite stores whatever it is given, so the
// import refuses a number the app could not compute with.
struct ColumnCheck {
    enum class Kind { Text, Integer, Real } kind = Kind::Text;
    const char* nonNegative = nullptr;  // what the column holds ("a wattage"), when it cannot be below 0
};

struct NonNegativeColumn {
    const char* table;
    const char* column;
    const char* what;
};
constexpr NonNegativeColumn kNonNegativeColumns[] = {
    {"ProductPower", "DC", "a wattage"},           {"ProductPower", "AC", "a wattage"},
    {"ProductPower", "MaxW", "a wattage"},         {"ProductLens", "FocalLengthMin", "a size"},
    {"ProductLens", "FocalLengthMax", "a size"},   {"ProductLens", "SensorSize", "a size"},
    {"Attribute", "ResolutionWidth", "a size"},    {"Attribute", "ResolutionHeight", "a size"},
    {"SystemSelector", "ResolutionW", "a size"},   {"SystemSelector", "ResolutionH", "a size"},
    {"SystemSelector", "FrameRate", "a quantity"}, {"SystemSelector", "BitRate", "a quantity"},
    {"SystemSelector", "Channel", "a quantity"},   {"SystemSelector", "Quantity", "a quantity"},
    {"RecordingMode", "MaxBitRate", "a quantity"}, {"ProductFPS", "FPS", "a quantity"},
};

ColumnCheck columnCheck(const std::string& table, const std::string& column, const std::string& declaredType) {
    ColumnCheck check;
    const std::string type = lowerAscii(declaredType);
    if (type.find("int") != std::string::npos) check.kind = ColumnCheck::Kind::Integer;
    else if (type.find("real") != std::string::npos) check.kind = ColumnCheck::Kind::Real;
    for (const NonNegativeColumn& entry : kNonNegativeColumns)
        if (table == entry.table && column == entry.column) check.nonNegative = entry.what;
    return check;
}

// Why a field's text cannot go into its numeric column; empty when it can. A word stays text as
// the table file wrote it (a PoE column holds "true"); a number must be finite, a whole number
// within 64 bits, and not below zero where the column cannot be.
std::string numberProblem(std::string_view text, const ColumnCheck& check) {
    size_t first = 0, end = text.size();
    while (first < end && isBlank(text[first])) ++first;
    while (end > first && isBlank(text[end - 1])) --end;
    const std::string_view body = text.substr(first, end - first);
    if (body.empty()) return {};
    const char lead = body[0];
    const bool plainDigits =
        body.size() <= 18 && std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (plainDigits) return {};  // the usual case
    auto number = parseDecimal(body);
    if (!number) {
        // Not a decimal number, or one too large for a double (1e309); "inf" and "nan" read as numbers too.
        const std::string copy(body);
        char* stop = nullptr;
        const double value = std::strtod(copy.c_str(), &stop);
        if (stop && *stop == '\0' && !copy.empty() && !std::isfinite(value)) return "is not a finite number";
        return {};
    }
    const bool whole = body.find_first_of(".eE") == std::string_view::npos;
    if (check.kind == ColumnCheck::Kind::Integer &&
        ((whole && !number->isInteger) || std::fabs(number->real) >= 9.2233720368547758e18))
        return "is out of range for a whole number";
    if (check.nonNegative && number->real < 0 && lead == '-')
        return std::string("cannot be negative: it is ") + check.nonNegative;
    return {};
}

// A problem without the file's name in front, for a line that names the file already.
std::string withoutFileName(const std::string& problem, const std::string& file) {
    return problem.rfind(file + " ", 0) == 0 ? problem.substr(file.size() + 1) : problem;
}

std::string insertStatement(const std::string& table, const std::vector<std::string>& columns) {
    std::string sql = "INSERT INTO " + quotedName(table) + " (";
    std::string marks;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c) {
            sql += ", ";
            marks += ", ";
        }
        sql += quotedName(columns[c]);
        marks += "?";
    }
    return sql + ") VALUES (" + marks + ")";
}

// Commits; a commit that fails (the database busy or full) is rolled back, so that the table
// keeps its old rows and no transaction stays open.
int commitOrRollBack(Database& db, Transaction& transaction) {
    int rc = transaction.commit();
    if (rc != kOk && db.inTransaction()) db.rollback();
    return rc;
}

// The closing line of every table import.
int reportImport(Console& console, const std::string& tableName, int rc) {
    console.print("insert table:" + tableName + (rc == kOk ? " successed!!!" : " failed!!!"));
    return rc;
}

// Deletes the old rows inside the open transaction; on failure prints the delete line and rolls
// back, so the table keeps them. Returns the result code.
int deleteOldRows(Database& db, Transaction& transaction, const std::string& tableName, Console& console) {
    int rc = transaction.beginResult();
    if (rc != kOk) return rc;
    rc = db.exec("DELETE FROM " + quotedName(tableName));
    if (rc != kOk) {
        console.print("deleteCommand ****result = " + std::to_string(rc));
        transaction.rollback();
    }
    return rc;
}

}  // namespace

int DataBaseController::insertDataFromXML(const XmlElements& rows, const std::string& tableName) {
    Database& db = product_;
    importProblem_.clear();
    auto finish = [&](int rc) {
        if ((rc & 0xFF) == kDiskFull && importProblem_.empty())
            importProblem_ = "the disk holding the documents folder is full";
        return reportImport(console_, tableName, rc);
    };

    // The table's columns, read once: every tag is checked against them and only these names
    // ever reach the statement text. Keyed case-insensitively, as SQLite matches column names.
    int rc = kOk;
    Rows info = db.query("SELECT name, type FROM pragma_table_info(?)", {Value(tableName)}, &rc);
    std::unordered_map<std::string, int> exactIndex, foldedIndex;
    std::vector<std::string> columnNames;
    std::vector<ColumnCheck> checks;
    for (const Row& row : info) {
        exactIndex.emplace(row.text("name"), static_cast<int>(columnNames.size()));
        foldedIndex.emplace(lowerAscii(row.text("name")), static_cast<int>(columnNames.size()));
        columnNames.push_back(row.text("name"));
        checks.push_back(columnCheck(tableName, row.text("name"), row.text("type")));
    }
    auto columnOf = [&](const std::string& tag) {
        auto exact = exactIndex.find(tag);
        if (exact != exactIndex.end()) return exact->second;
        auto folded = foldedIndex.find(lowerAscii(tag));
        return folded == foldedIndex.end() ? -1 : folded->second;
    };
    if (rc == kOk && columnNames.empty()) rc = kError;  // no such table
    if (rc != kOk) {
        console_.print("deleteCommand ****result = " + std::to_string(rc));
        return finish(rc);
    }

    Transaction transaction(db);
    rc = deleteOldRows(db, transaction, tableName, console_);
    if (rc != kOk) return finish(rc);

    // One prepared statement per distinct column list; rows of a file mostly share one list, so
    // a row's tags are first compared with the columns of the row before.
    std::map<std::vector<int>, std::pair<Statement*, std::string>> statements;
    std::vector<int> columns, previous;
    std::vector<XmlElement> fields;  // the row's fields, walked once
    std::pair<Statement*, std::string>* current = nullptr;
    size_t rowNumber = 0;
    for (XmlElement row : rows) {
        clock_.keepResponsive();  // a large table takes long: the page must not freeze
        const std::string number = std::to_string(++rowNumber);
        auto fail = [&](const std::string& statement, int code) {
            console_.print("message[ " + number + " ] insertCommand: " + statement);
            console_.print("message[ " + number + " ] insertCommand: ****result = " + std::to_string(code));
            transaction.rollback();
            return finish(code);
        };

        columns.clear();
        fields.clear();
        for (XmlElement field : row.child()) {
            fields.push_back(field);
            const std::string_view tag = field.name();
            const size_t at = columns.size();
            int column = at < previous.size() && columnNames[static_cast<size_t>(previous[at])] == tag
                             ? previous[at]
                             : columnOf(std::string(tag));
            if (column < 0)
                return fail("INSERT INTO " + quotedName(tableName) + " refused: the tag <" + std::string(tag) +
                                "> is not a column of the table",
                            kError);
            columns.push_back(column);
        }
        if (!current || columns != previous) {
            auto& entry = statements[columns];
            if (!entry.first) {
                // SQLite would keep one of two values of a repeated column silently.
                std::vector<int> sorted = columns;
                std::sort(sorted.begin(), sorted.end());
                if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
                    statements.erase(columns);
                    return fail("INSERT INTO " + quotedName(tableName) +
                                    " refused: the row names the column <" +
                                    columnNames[static_cast<size_t>(*std::adjacent_find(sorted.begin(), sorted.end()))] +
                                    "> twice",
                                kError);
                }
                std::vector<std::string> names;
                for (int c : columns) names.push_back(columnNames[static_cast<size_t>(c)]);
                entry.second = insertStatement(tableName, names);
                int prepared = kOk;
                entry.first = db.prepare(entry.second, &prepared);
                if (!entry.first) return fail(entry.second, prepared == kOk ? kError : prepared);
            }
            current = &entry;
            previous = columns;
        }

        Statement& statement = *current->first;
        statement.reset();
        int index = 0;
        for (XmlElement field : fields) {
            const auto text = field.value();
            const auto column = static_cast<size_t>(columns[static_cast<size_t>(index)]);
            if (text && checks[column].kind != ColumnCheck::Kind::Text)
                if (std::string problem = numberProblem(*text, checks[column]); !problem.empty()) {
                    importProblem_ = tableName + ".xml row " + number + ": <" + columnNames[column] + "> " +
                                     std::string(*text).substr(0, 40) + " " + problem;
                    return fail(importProblem_, kError);
                }
            rc = bindField(statement, ++index, text);
            if (rc != kOk) return fail(current->second, rc);
        }
        rc = statement.run();
        if (rc != kOk) return fail(current->second, rc);
    }
    return finish(commitOrRollBack(db, transaction));
}

std::string DataBaseController::versionRecordProblem(const XmlElements& rows) {
    const size_t fields = rows.empty() ? 0 : rows.front().child().size();
    if (fields < 3)
        return "its first element has " + std::to_string(fields) +
               " fields, three are needed (application version, database version, release date)";
    // Every later check compares the stored database version with the server's: an empty one
    // never matches, so the app would offer the same catalogue again after every update.
    const auto version = rows.front().child()[1].value();
    if (!version || version->find_first_not_of(" \t\r\n") == std::string_view::npos)
        return "its database version is empty";
    return {};
}

int DataBaseController::insertAppInformationDataFromXML(const XmlElements& rows, const std::string& tableName) {
    Database& db = product_;
    auto finish = [&](int rc) { return reportImport(console_, tableName, rc); };
    // A version file without its three fields, or without a database version, would leave the
    // catalogue without versions: it is refused before anything changes.
    if (std::string problem = versionRecordProblem(rows); !problem.empty()) {
        console_.print("version file refused: " + problem);
        return finish(kError);
    }

    int rc = kOk;
    Rows info = db.query("SELECT name FROM pragma_table_info(?)", {Value(tableName)}, &rc);
    if (rc == kOk && info.empty()) rc = kError;  // no such table
    if (rc != kOk) {
        console_.print("deleteCommand ****result = " + std::to_string(rc));
        return finish(rc);
    }

    Transaction transaction(db);
    rc = deleteOldRows(db, transaction, tableName, console_);
    if (rc != kOk) return finish(rc);
    const std::string statement =
        "INSERT INTO " + quotedName(tableName) + " (\"appVersion\", \"databaseVersion\", \"releaseDate\") VALUES (?, ?, ?)";
    std::vector<Value> values;
    for (XmlElement field : rows.front().child()) {
        if (values.size() == 3) break;
        const auto text = field.value();
        values.push_back(text ? Value(std::string(*text)) : Value());
    }
    rc = db.exec(statement, values);
    if (rc != kOk) {
        console_.print("AppInformation insertCommand: " + statement);
        console_.print("AppInformation insertCommand: ****result = " + std::to_string(rc));
        transaction.rollback();
        return finish(rc);
    }
    return finish(commitOrRollBack(db, transaction));
}

std::span<const char* const> DataBaseController::updateFileList() { return kTableFiles; }

Rows DataBaseController::selectAppVersion() { return queryDBWithCommand("SELECT appVersion FROM AppInformation"); }

Rows DataBaseController::selectAppDBVersion() {
    return queryDBWithCommand("SELECT databaseVersion FROM AppInformation");
}

Rows DataBaseController::selectAppReleaseDate() {
    return queryDBWithCommand("SELECT releaseDate FROM AppInformation");
}

bool DataBaseController::loadShippedTables(std::string* failedFile, std::string* failure) {
    callLoadingHook("pause");
    std::string firstFile, firstFailure;
    auto failed = [&](const std::string& name, const std::string& what) {
        if (!firstFile.empty()) return;
        firstFile = name;
        firstFailure = what;
    };
    for (const char* file : kTableFiles) {
        const std::string name = file;
        const std::string path = kShippedFolder + name;
        auto table = name == "ProductSpec.xml" ? xmlParserWithHtml(files_, console_, path, BaseDir::Resource)
                                              : xmlParser(files_, console_, path, BaseDir::Resource);
        // A file that cannot be read leaves its table empty; the other tables still load.
        if (!table) failed(name, "could not be read");
        else if (insertDataFromXML(table->root().child(), removeExtension(name)) != kOk)
            failed(name, "could not be imported" + (importProblem_.empty() ? "" : ": " + withoutFileName(importProblem_, name)));
    }
    auto version = xmlParser(files_, console_, std::string(kShippedFolder) + "version.xml", BaseDir::Resource);
    if (!version) failed("version.xml", "could not be read");
    else if (insertAppInformationDataFromXML(version->root().child(), "AppInformation") != kOk) failed("version.xml", "could not be imported");
    if (failedFile) *failedFile = firstFile;
    if (failure) *failure = firstFailure;
    return firstFile.empty();
}

}  // namespace quellon
