/*
 * Reads one XML table file into a document tree and replaces the rows of the SQLite table it is
 * imported into. The table's own column list shapes a single insert statement, which every row
 * then reuses inside one transaction. The caller opens the connection and creates the tables
 * first; the struct closes the connection when it is destroyed. An unreadable file, an unknown
 * field or a failed insert ends the process.
 */
#pragma once
// The least an import can do, which the import benchmarks compare the app's import with.

#include <pugixml.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace quellon::bench {

// The least an import can do: parse with pugixml, then insert every row with one prepared
// statement over all of the table's columns, every field bound as text, in one transaction.
struct Bare {
    sqlite3* db = nullptr;
    ~Bare() { sqlite3_close(db); }

    size_t importTable(const std::filesystem::path& file, const std::string& table) {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) std::abort();
        std::vector<std::string> columns;
        std::unordered_map<std::string, int> index;
        sqlite3_stmt* info = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &info, nullptr);
        sqlite3_bind_text(info, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(info) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
            // SQLite numbers parameters from 1, so the first column gets 1, not 0.
            index[name] = static_cast<int>(columns.size()) + 1;
            columns.push_back(name);
        }
        sqlite3_finalize(info);
        // `marks` grows in step with the column list, so columns a and b give ("a", "b") VALUES
        // (?, ?).
        std::string sql = "INSERT INTO \"" + table + "\" (", marks;
        for (size_t c = 0; c < columns.size(); ++c) {
            sql += (c ? ", \"" : "\"") + columns[c] + "\"";
            marks += c ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("DELETE FROM \"" + table + "\"").c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) std::abort();
        size_t rows = 0;
        for (pugi::xml_node row : doc.document_element().children()) {
            sqlite3_reset(insert);
            // A reset keeps the old bindings; without this, a field absent from this row would
            // repeat the previous row's text.
            sqlite3_clear_bindings(insert);
            for (pugi::xml_node field : row.children()) {
                auto found = index.find(field.name());
                if (found == index.end()) std::abort();
                const char* text = field.child_value();
                // An empty element stays unbound and so becomes NULL. SQLITE_STATIC avoids a copy,
                // since `doc` outlives every step.
                if (field.first_child()) sqlite3_bind_text(insert, found->second, text, -1, SQLITE_STATIC);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                std::fprintf(stderr, "bare insert into %s failed: %s\n", table.c_str(), sqlite3_errmsg(db));
                std::abort();
            }
            ++rows;
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return rows;
    }
};

}  // namespace quellon::bench
