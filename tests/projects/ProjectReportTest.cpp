// The project report read back: pdftotext finds the cover fields, every group, the totals with
// their units and a Chinese product name; Python's csv module reads the same figures from the
// CSV; and the file names the Export action gives.

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/ExportCommand.h"
#include "export/ExportRun.h"
#include "export/ProjectExport.h"
#include "projects/ProjectFixture.h"
#include "projects/ProjectTables.h"
#include "records/AppSettings.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Stores a four-group project, exports it with runExport and has separate programs read the file
// back. SetUp saves the project through the data controller, exportTo writes the report, and run
// starts pdftotext or Python and returns what it prints. The expected text comes from the stored
// view through totalsRows and groupCells, so one total is also checked against a literal figure.
// The last test exports nothing and checks how report names and folders are chosen.
const std::string kChineseName = "港口全景網路攝影機";

using test::slurp;

class ProjectReportTest : public test::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        camera("C-500", kChineseName, 74);
        video("C-500", 23, 204, 300);
        sql("INSERT INTO ProductPower (ModelNO, DC, AC, PoE, MaxW) VALUES ('C-500', 12, 0, 'true', 4)");
        std::vector<ProjectGroup> groups = sampleGroups();
        ProjectGroup panorama = group("C-500", kChineseName.c_str(), 2);
        panorama.settings.bandwidth.Resolution = {"1280x1024", 204};
        panorama.settings.bandwidth.FrameRate = {"30", 300};
        panorama.settings.lens = LensData{};
        panorama.settings.lens->Distance = {"12", 12};
        panorama.settings.lens->FocalLength = {"4", 4};
        groups.push_back(panorama);
        projectId = makeProject("Harbour depot", groups);
        Project p = *projects.projectNamed("Harbour depot");
        p.customer = "Port authority";
        p.site = "Quay 4, north gate";
        p.preparedBy = "J. Installer";
        ASSERT_TRUE(projects.updateProject(p).ok());
    }

    // `quellon export project NAME --out FILE` over the test's folders; the exit status.
    int exportTo(const fs::path& out, const std::string& name = "Harbour depot") {
        ExportRequest request;
        request.subject = ExportRequest::Subject::Project;
        request.project = name;
        return test::exportInto(std::move(request), out, root.path(), lastError);
    }
    std::string run(const std::vector<std::string>& args) { return test::programOutput(args, root / "program.log"); }
    std::string pdfText(const fs::path& pdf) { return test::pdfText(pdf, root / "program.log"); }

    long long projectId = 0;
    std::string lastError;
};

// The text with every run of blanks and line ends as one space: a long label wraps in its column.
std::string oneLine(const std::string& text) {
    std::string joined;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\f';
        if (!blank) joined += c;
        else if (!joined.empty() && joined.back() != ' ') joined += ' ';
    }
    return joined;
}

TEST_F(ProjectReportTest, ThePdfHoldsTheCoverEveryGroupTheTotalsWithUnitsAndChinese) {
    const fs::path pdf = root / "report.pdf";
    ASSERT_EQ(exportTo(pdf), 0) << lastError;
    const std::string text = oneLine(pdfText(pdf));
    for (const char* field : {"Harbour depot", "Port authority", "Quay 4, north gate", "J. Installer", "Catalogue version",
                              "1.0.0.0 (2026-01-01)", "Date"})
        EXPECT_NE(text.find(field), std::string::npos) << field;
    const ProjectView view = *projects.view(projectId);
    for (const ProjectGroup& g : view.groups) EXPECT_NE(text.find(g.modelNo), std::string::npos) << g.modelNo;
    for (const LabelledValue& total : totalsRows(view.project, view.totals))
        EXPECT_NE(text.find(total.label), std::string::npos) << total.label;
    for (const char* head : {"Bit rate", "(Mbps)", "Per day", "(GB)", "Power", "(W)", "Lens", "(m)", "Storage for 30 days (TB)"})
        EXPECT_NE(text.find(head), std::string::npos) << head;
    EXPECT_NE(text.find(kChineseName), std::string::npos);
    EXPECT_NE(text.find("Bill of materials"), std::string::npos);
    // The lines the totals buy, each kind under its own heading, and the class counts under theirs.
    for (const HardwareSection& section : hardwareSections(view.project, view.totals)) {
        EXPECT_NE(text.find(section.heading), std::string::npos) << section.heading;
        for (const HardwareLine& item : section.lines) EXPECT_NE(text.find(item.item), std::string::npos) << item.item;
    }
    EXPECT_NE(text.find(kClassTotalsHeading), std::string::npos);
    EXPECT_NE(text.find("Lens: " + kChineseName), std::string::npos);
    EXPECT_NE(text.find("Page 1 of"), std::string::npos);
    // The lens section names the ground its mounted camera sees by the edition in force.
    for (const char* row : {"Mounting height (M)", "Near limit (M)", "Far limit (M)", "Dead zone (M)",
                            "Density levels IEC 62676-4:2025", "Overview 20 px/m to (M)"})
        EXPECT_NE(text.find(row), std::string::npos) << row;

    // The lens section's pages, as pictures for the gallery.
    const std::string pages = pdfText(pdf);
    const size_t section = pages.find("Lens: " + kChineseName);
    ASSERT_NE(section, std::string::npos);
    // The page the section starts on: one more than the page breaks before it.
    const int page = 1 + static_cast<int>(std::count(pages.begin(), pages.begin() + static_cast<long>(section), '\f'));
    for (int shown : {page, page + 1}) {
        const fs::path picture = test::binaryDir() / "screenshots" / "projects" /
                                 ("project-report-lens-" + std::to_string(shown - page + 1));
        fs::create_directories(picture.parent_path());
        EXPECT_EQ(test::runProgram({"/usr/bin/pdftoppm", "-png", "-r", "60", "-f", std::to_string(shown), "-l",
                                    std::to_string(shown), "-singlefile", pdf.string(), picture.string()},
                                   root / "pdftoppm.log"),
                  0);
    }
}

TEST_F(ProjectReportTest, TheCsvGivesTheSameFiguresToPythonsCsvModule) {
    const fs::path csv = root / "report.csv";
    ASSERT_EQ(exportTo(csv), 0) << lastError;
    // section|label|values... of the totals and the groups, one line each.
    const char* script =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    for row in csv.reader(f, strict=True):\n"
        "        if row[0] in ('Totals', 'Groups') and row[1] != 'columns':\n"
        "            print('|'.join([row[0], row[2]] + [v for v in row[3:] if v != '']))\n";
    const std::string lines = run({"/usr/bin/python3", "-c", script, csv.string()});
    const ProjectView view = *projects.view(projectId);
    std::string expected;
    for (const LabelledValue& total : totalsRows(view.project, view.totals))
        expected += "Totals|" + total.label + (total.value.empty() ? "" : "|" + total.value) + "\n";
    for (const ProjectGroup& g : view.groups) {
        std::vector<std::string> cells = groupCells(g);
        expected += "Groups";
        for (const std::string& cell : cells) expected += "|" + cell;
        expected += "\n";
    }
    EXPECT_EQ(lines, expected);
    EXPECT_NE(lines.find("Totals|Total bit rate (Mbps)|74\n"), std::string::npos);  // 71 + 2 x 1.5

    // The disks, switches and PCs, each section with its own rows.
    const char* hardware =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    for row in csv.reader(f, strict=True):\n"
        "        if row[0] in ('Disks', 'PoE switches', 'Recording PCs') and row[1] != 'columns':\n"
        "            print('|'.join([row[0], row[2]] + [v for v in row[3:] if v != '']))\n";
    std::string bought;
    for (const HardwareSection& section : hardwareSections(view.project, view.totals))
        for (const HardwareLine& item : section.lines)
            bought += section.heading + "|" + item.item + "|" + (item.detail.empty() ? "-" : item.detail) + "|" +
                      std::to_string(item.quantity) + "\n";
    EXPECT_EQ(run({"/usr/bin/python3", "-c", hardware, csv.string()}), bought);
    EXPECT_NE(bought.find("Disks|Disk, 4 TB|"), std::string::npos);
}

// With the units set to imperial the report gives every lens length in feet, said in its label
// and heading; the project keeps metres (12 m is 39.37 ft, the default 1 m target 3.28 ft).
TEST_F(ProjectReportTest, InImperialTheLensLengthsAreInFeet) {
    {
        std::ofstream settings(root / "documents" / AppSettings::kFileName);
        settings << AppSettings::fileText(Units::Imperial);
    }
    const fs::path csv = root / "report.csv";
    ASSERT_EQ(exportTo(csv), 0) << lastError;
    const std::string text = slurp(csv);
    for (const char* shown : {"Lens (ft)", "39.37 x 3.28 x 3.28", "Object real distance (ft),39.37",
                              "Object real width (ft),3.28"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const char* metric : {"(M)", "Lens (m)", "12 x 1 x 1"}) EXPECT_EQ(text.find(metric), std::string::npos) << metric;
    EXPECT_EQ(projects.view(projectId)->groups.back().settings.lens->Distance.value.toReal(), 12);
}

TEST_F(ProjectReportTest, AnUnknownProjectIsRefusedByName) {
    EXPECT_EQ(exportTo(root / "none.pdf", "Nowhere"), 1);
    EXPECT_EQ(lastError, "quellon export: there is no project named \"Nowhere\"\n");
    EXPECT_FALSE(fs::exists(root / "none.pdf"));
}

// An output name longer than a folder entry may be is a message, not an end of the program.
TEST_F(ProjectReportTest, AnOutputNameTooLongForTheFileSystemIsRefusedWithTheReason) {
    const fs::path out = root / (std::string(300, 'a') + ".pdf");
    EXPECT_EQ(exportTo(out), 1);
    EXPECT_NE(lastError.find("File name too long"), std::string::npos) << lastError;
}

// A project's report keeps its name: an earlier export's file is the one written again.
TEST_F(ProjectReportTest, ReportFilesAreTheProjectsOwnAndNamedSafely) {
    const fs::path folder = root / "reports";
    fs::create_directories(folder);
    struct Case {
        const char* project;
        const char* existing;
        ReportFormat format;
        const char* expected;
    } cases[] = {
        {"Harbour depot", nullptr, ReportFormat::Pdf, "Harbour depot.pdf"},
        {"Harbour depot", "Harbour depot.pdf", ReportFormat::Pdf, "Harbour depot.pdf"},
        {"Harbour depot", "Harbour depot.pdf", ReportFormat::Csv, "Harbour depot.csv"},
        {"../etc/passwd", nullptr, ReportFormat::Pdf, "_.._etc_passwd.pdf"},
        {"Gate\n2", nullptr, ReportFormat::Csv, "Gate_2.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        if (c.existing) writeFile(folder / c.existing, "an earlier report");
        EXPECT_EQ(reportPath(folder, c.project, c.format), folder / c.expected);
    }
    test::ScopedEnv documents("XDG_DOCUMENTS_DIR", (root / "docs-dir").string());
    EXPECT_EQ(reportFolder(), root / "docs-dir" / "Quellon");
    test::ScopedEnv none("XDG_DOCUMENTS_DIR", std::nullopt);
    test::ScopedEnv home("HOME", (root / "home").string());
    test::ScopedEnv config("XDG_CONFIG_HOME", (root / "no-config").string());
    EXPECT_EQ(reportFolder(), root / "home" / "Documents" / "Quellon");
    // A relative one would put the report wherever the app was started from.
    test::ScopedEnv relative("XDG_DOCUMENTS_DIR", "Documents");
    EXPECT_EQ(reportFolder(), root / "home" / "Documents" / "Quellon");
}

}  // namespace
}  // namespace quellon
