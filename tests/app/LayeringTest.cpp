// Includes point down the layers: every `#include "..."` under src/ is held against the layer
// table of docs/architecture.md, the one place the order is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace quellon::test {
namespace {

namespace fs = std::filesystem;

// One row of the table: a folder ("db/") or a file ("main.cpp") under src/, its level, and the
// paths of its own level it may include.
struct LayerRow {
    int level = 0;
    std::string path;
    std::set<std::string> mayUse;
};

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t`");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t`") - first + 1);
}

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream stream(line.substr(line.find('|') + 1));
    std::string cell;
    while (std::getline(stream, cell, '|')) out.push_back(trim(cell));
    return out;
}

// The rows between the table's two marker comments; a row whose level is no number (the head,
// the rule under it) is skipped.
std::vector<LayerRow> readLayerTable(std::istream& in) {
    std::vector<LayerRow> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("<!-- layer table")) inside = true;
        else if (line.starts_with("<!-- end of layer table")) break;
        else if (inside && line.starts_with("|")) {
            auto row = cells(line);
            if (row.size() < 2 || row[0].empty() || !std::isdigit(static_cast<unsigned char>(row[0][0]))) continue;
            LayerRow layer{std::stoi(row[0]), row[1], {}};
            if (row.size() > 2) {
                std::stringstream uses(row[2]);
                for (std::string use; std::getline(uses, use, ',');)
                    if (!trim(use).empty()) layer.mayUse.insert(trim(use));
            }
            rows.push_back(layer);
        }
    }
    return rows;
}

// The row of a path under src/: the longest table path it starts with; null when none.
const LayerRow* rowOf(const std::vector<LayerRow>& table, const std::string& path) {
    const LayerRow* best = nullptr;
    for (const LayerRow& row : table)
        if (path.starts_with(row.path) && (!best || row.path.size() > best->path.size())) best = &row;
    return best;
}

// An include between two rows of one level that the table lets pass.
struct SideInclude {
    std::string where;  // "src/path:line: includes \"target\""
    const LayerRow* from;
    const LayerRow* to;
};

// Every include of a file under `src` that runs up or sideways against the table, every include
// between two rows of one level that include each other (whatever their rows name: such folders
// stand in no order), and every file no row covers, as "path:line: what is wrong".
std::vector<std::string> layeringFaults(const fs::path& src, const std::vector<LayerRow>& table) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> faults;
    std::vector<SideInclude> sideways;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string path = fs::relative(file, src).generic_string();
        const LayerRow* from = rowOf(table, path);
        if (!from) {
            faults.push_back("src/" + path + ": in no layer of the table");
            continue;
        }
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, kInclude)) continue;
            const std::string target = match[1];
            const LayerRow* to = rowOf(table, target);
            const std::string where = "src/" + path + ":" + std::to_string(number) + ": includes \"" + target + "\"";
            if (!to) faults.push_back(where + ", which is in no layer of the table");
            else if (to->level > from->level)
                faults.push_back(where + " of level " + std::to_string(to->level) + " from level " +
                                 std::to_string(from->level) + " (" + from->path + ")");
            else if (to->level == from->level && to != from && !from->mayUse.contains(to->path))
                faults.push_back(where + ", beside it at level " + std::to_string(to->level) + ", which the row of " +
                                 from->path + " does not name");
            else if (to->level == from->level && to != from) sideways.push_back({where, from, to});
        }
    }
    std::set<std::pair<const LayerRow*, const LayerRow*>> pairs;
    for (const SideInclude& side : sideways) pairs.insert({side.from, side.to});
    for (const SideInclude& side : sideways)
        if (pairs.contains({side.to, side.from}))
            faults.push_back(side.where + ", and " + side.to->path + " includes " + side.from->path +
                             " back: the two stand in no order");
    return faults;
}

std::vector<LayerRow> projectTable() {
    std::ifstream in(sourceDir() / "docs" / "architecture.md");
    return readLayerTable(in);
}

TEST(LayeringTest, IncludesPointDown) {
    const auto table = projectTable();
    ASSERT_GE(table.size(), 8u) << "the layer table of docs/architecture.md was not found";
    std::string faults;
    for (const std::string& fault : layeringFaults(sourceDir() / "src", table)) faults += fault + "\n";
    EXPECT_EQ(faults, "");
}

// The checker itself, on a small tree of its own: what it must find and what it must let pass.
TEST(LayeringTest, FindsWhatRunsUpInAPlantedTree) {
    std::stringstream doc(R"(
| level | path | may also include |
| --- | --- | --- |
<!-- layer table -->
| 1 | base/ | |
| 2 | low/ | |
| 3 | alpha/ | beta/ |
| 3 | beta/ | |
| 3 | gamma/ | delta/ |
| 3 | delta/ | gamma/ |
| 4 | top/ | |
| 5 | main.cpp | |
<!-- end of layer table -->
| 9 | after/ | |
)");
    const auto table = readLayerTable(doc);
    ASSERT_EQ(table.size(), 8u);

    struct Case {
        const char* file;
        const char* include;
        const char* fault;  // the start of the fault, or "" when it passes
    };
    const Case cases[] = {
        {"low/L.cpp", "base/B.h", ""},
        {"low/L.h", "low/M.h", ""},
        {"top/T.cpp", "alpha/A.h", ""},
        {"main.cpp", "top/T.h", ""},
        {"alpha/A.cpp", "beta/B.h", ""},
        {"gamma/G.cpp", "delta/D.h", "src/gamma/G.cpp:3: includes \"delta/D.h\", and delta/ includes gamma/ back"},
        {"delta/D.cpp", "gamma/G.h", "src/delta/D.cpp:3: includes \"gamma/G.h\", and gamma/ includes delta/ back"},
        {"low/Up.cpp", "alpha/A.h", "src/low/Up.cpp:3: includes \"alpha/A.h\" of level 3 from level 2"},
        {"base/Up.h", "main.cpp", "src/base/Up.h:3: includes \"main.cpp\" of level 5 from level 1"},
        {"beta/Side.cpp", "alpha/A.h", "src/beta/Side.cpp:3: includes \"alpha/A.h\", beside it at level 3"},
        {"low/Odd.cpp", "nowhere/N.h", "src/low/Odd.cpp:3: includes \"nowhere/N.h\", which is in no layer"},
        {"stray/S.cpp", "base/B.h", "src/stray/S.cpp: in no layer"},
    };
    TempDir dir;
    const fs::path src = dir.path() / "src";
    for (const Case& c : cases) {
        fs::create_directories((src / c.file).parent_path());
        std::ofstream(src / c.file, std::ios::app) << "// planted\n\n#include \"" << c.include << "\"\n";
    }
    const auto faults = layeringFaults(src, table);
    for (const Case& c : cases) {
        const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return std::string(c.fault).empty() ? f.starts_with(std::string("src/") + c.file + ":")
                                                : f.starts_with(c.fault);
        });
        EXPECT_EQ(found, !std::string(c.fault).empty()) << c.file << " including " << c.include;
    }
}

}  // namespace
}  // namespace quellon::test
