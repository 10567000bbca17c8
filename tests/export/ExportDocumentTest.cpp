#include "export/ExportSources.h"
#include "calculators/CalculatorFixture.h"
#include "calculators/LensCalculation.h"
#include "export/ExportDocument.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

const std::vector<int> kAllCalculators = {HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_POWER, HISTORY_LENS,
                                          HISTORY_SYSTEM_SELECTOR};

class ExportDocumentTest : public test::CalculatorFixture {
protected:
    const ExportStamp stamp{"1.1.0.100", "2.0", "2024-01-01", "2024-02-03 04:05"};

    void SetUp() override {
        CalculatorFixture::SetUp();
        commonAttributes();
    }
    // Puts the model into the data of the given calculator alone, calculates and then saves. The
    // order matters: what is saved is the current record, as the last calculation left it.
    void save(int kind, const Choice& model) {
        if (kind == HISTORY_BANDWIDTH_AND_STORAGE) calc.BandwidthAndStorageData.Model = model;
        if (kind == HISTORY_POWER) calc.PowerData.Model = model;
        if (kind == HISTORY_LENS) calc.LensData.Model = model;
        if (kind == HISTORY_SYSTEM_SELECTOR) calc.SystemSelectorData.Model = model;
        calc.calculateUserData(kind);
        // In a helper ASSERT_EQ leaves just the helper: the test is marked as failed but runs on.
        ASSERT_EQ(calc.saveCurrentRecord(kind), 0);
    }
    static std::vector<std::string> headings(const ExportDocument& document) {
        std::vector<std::string> out;
        for (const ExportSection& section : document.sections) out.push_back(section.heading);
        return out;
    }
    // The section's lines as "group / label = value, value".
    static std::vector<std::string> lines(const ExportSection& section) {
        std::vector<std::string> out;
        for (const ExportGroup& group : section.groups)
            for (const ExportLine& line : group.lines) {
                // A finished line reads "Video / WDR = Yes[check]". A group without a heading
                // makes the line start with " / ". The mark is optional: without one nothing is
                // added, true adds [check] and false adds [cross].
                std::string text = group.heading + " / " + line.label + " =";
                for (const ExportValue& value : line.values)
                    text += " " + value.text + (value.mark ? (*value.mark ? "[check]" : "[cross]") : "");
                out.push_back(text);
            }
        return out;
    }
    static std::string valueOf(const ExportSection& section, const std::string& label) {
        for (const ExportGroup& group : section.groups)
            for (const ExportLine& line : group.lines)
                if (line.label == label) return line.values.front().text;
        // A missing label gives a text that no expected value equals, so the comparison fails and
        // names the label.
        return "(no line " + label + ")";
    }
};

TEST_F(ExportDocumentTest, HistorySectionsFollowTheHistoryListsNewestFirst) {
    save(HISTORY_BANDWIDTH_AND_STORAGE, {"Camera 1", "M-1"});  // no resolution: the hours stay absent
    save(HISTORY_POWER, {"Camera 1", "M-1"});
    save(HISTORY_POWER, {"Camera 1", "M-1"});
    camera("L-1", "Lens camera", 74);
    video("L-1", 23, 200, 300);
    lens("L-1", 4, 9, 3);
    calc.LensData.FocalLength = {"4", 4};
    calc.LensData.Distance = {"10", 10};
    save(HISTORY_LENS, {"Lens camera", "L-1"});
    save(HISTORY_SYSTEM_SELECTOR, {"Camera 3", "M-3"});

    ExportBuild build = historyDocument(app->exportSources(), kAllCalculators, stamp);
    ASSERT_TRUE(build.document) << build.error;
    const ExportDocument& document = *build.document;
    EXPECT_EQ(document.title, "Saved results");
    EXPECT_EQ(headings(document),
              (std::vector<std::string>{"Bandwidth & Storage: Camera 1", "Power: Camera 1", "Power: Camera 1(1)",
                                        "Lens: Lens camera", "System Selector: Camera 3"}));
    const auto& sections = document.sections;
    EXPECT_EQ(valueOf(sections[0], "Model"), "Camera 1");
    EXPECT_EQ(valueOf(sections[0], "Model number"), "M-1");
    EXPECT_EQ(valueOf(sections[0], "Hours (h)"), "-");
    EXPECT_EQ(valueOf(sections[1], "MAX(W)"), "-");  // a model without power data

    // 1/3 inch, 800 x 600, 4 mm at 10 m: 22.86 pixels per foot, 75 per metre.
    EXPECT_EQ(valueOf(sections[3], "PPF (px/ft)"), "22.86");
    EXPECT_EQ(valueOf(sections[3], "Focal length (mm)"), "4");
    EXPECT_EQ(valueOf(sections[3], "Pixels per metre (px/m)"), "75");
    EXPECT_EQ(valueOf(sections[3], "IEC 62676-4:2025 level"), "Outline");
    EXPECT_EQ(valueOf(sections[3], "Density levels"), "IEC 62676-4:2025");
    EXPECT_EQ(valueOf(sections[3], "Mounting height (m)"), "3");
    EXPECT_EQ(valueOf(sections[3], "Tilt (\u00b0)"), "0");
    EXPECT_EQ(valueOf(sections[3], "Far limit (m)"), "to the horizon");
    // The record's rows, its mounting's three, the ground's four and seven levels, the density's two.
    EXPECT_EQ(lines(sections[3]).size(), 28u);

    std::vector<std::string> groupHeadings;
    for (const ExportGroup& group : sections[4].groups) groupHeadings.push_back(group.heading);
    EXPECT_EQ(groupHeadings, (std::vector<std::string>{"", "Live View", "Matrix View", "Recording"}));
    EXPECT_EQ(lines(sections[4]).front(), " / Model = Camera 3");
    EXPECT_EQ(lines(sections[4])[1], " / Model number = M-3");
    EXPECT_EQ(sections[4].groups[3].lines.size(), 7u);
}

// A camera mounted above the target sees it at the slant distance: the level line names the
// level the density reaches there, as the record's own level rows (and its picture) take it, not
// the level at the plain distance of the calculator's pixels per foot.
TEST_F(ExportDocumentTest, TheLevelLineIsTheTargetsAtItsSlantDistance) {
    camera("L-1", "Lens camera", 74);
    video("L-1", 23, 200, 300);
    lens("L-1", 4, 9, 3);
    calc.LensData.FocalLength = {"4", 4};
    calc.LensData.Distance = {"9.3", 9.3};  // 750 / 9.3 = 80.6 px/m at the plain distance: Discern
    calc.LensData.TargetHeight = {"1.6", 1.6};
    calc.LensData.Tilt = {"20", 20};
    struct Case {
        double mountingHeight;
        const char* level;
    };
    const Case cases[] = {
        {1.6, "Discern"},  // at the target's height the slant distance is the plain one
        {6, "Outline"},    // sqrt(9.3² + 4.4²) = 10.29 m: 72.9 px/m
    };
    for (const Case& c : cases) {
        calc.LensData.MountingHeight = {numberText(c.mountingHeight), c.mountingHeight};
        save(HISTORY_LENS, {"Lens camera", "L-1"});
        ExportBuild build = historyDocument(app->exportSources(), {HISTORY_LENS}, stamp);
        ASSERT_TRUE(build.document) << build.error;
        const ExportSection& newest = build.document->sections.front();
        EXPECT_EQ(valueOf(newest, "Mounting height (m)"), numberText(c.mountingHeight));
        EXPECT_EQ(valueOf(newest, "IEC 62676-4:2025 level"), c.level) << c.mountingHeight;
        // The record's own row says how far on the ground Discern holds: past the target or not.
        const std::string discernTo = valueOf(newest, "Discern 80 px/m to (m)");
        const bool reachesTarget = discernTo != "not reached" && std::stod(discernTo) >= 9.3;
        EXPECT_EQ(reachesTarget, std::string(c.level) == "Discern") << discernTo;
    }
}

TEST_F(ExportDocumentTest, AnEmptyHistoryIsNothingSavedYet) {
    EXPECT_EQ(historyDocument(app->exportSources(), kAllCalculators, stamp).error, "nothing saved yet");
    save(HISTORY_POWER, {"Camera 1", "M-1"});
    struct Case {
        std::vector<int> calculators;
        const char* error;
    } cases[] = {
        {{HISTORY_LENS}, "nothing saved yet in the Lens history"},
        {{HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_LENS}, "nothing saved yet"},
    };
    for (const Case& c : cases) {
        ExportBuild build = historyDocument(app->exportSources(), c.calculators, stamp);
        EXPECT_FALSE(build.document);
        EXPECT_EQ(build.error, c.error);
    }
    EXPECT_EQ(headings(*historyDocument(app->exportSources(), {HISTORY_POWER}, stamp).document),
              std::vector<std::string>{"Power: Camera 1"});
}

// Adds two cameras that can be compared with each other and a video server that cannot be compared
// with them.
class ExportSheetTest : public ExportDocumentTest {
protected:
    void SetUp() override {
        ExportDocumentTest::SetUp();
        attribute(94, "WDR", "choice");
        attribute(100, "ePTZ", "choice");
        camera("C-1", "Dome one", 74);
        camera("C-2", "Dome two", 75);
        // The stored values differ in case: True is shown as Yes, and both false and False as No.
        for (auto [model, attributeId, value] : {std::tuple{"C-1", 94, "True"}, {"C-1", 100, "false"}, {"C-2", 94, "False"}})
            ASSERT_EQ(db.productDB().exec("INSERT INTO ProductAttribute VALUES (?, ?, ?, NULL, 1)",
                                          {model, attributeId, value}),
                      0);
        product("S-1", "Server one", 13);
    }
};

TEST_F(ExportSheetTest, SheetValuesAreMarksTextsOrADash) {
    ExportBuild build = sheetDocument(app->exportSources(), {"C-1", "S-1"}, stamp);
    ASSERT_TRUE(build.document) << build.error;
    const ExportDocument& document = *build.document;
    EXPECT_TRUE(document.sectionPerPage);
    EXPECT_EQ(headings(document), (std::vector<std::string>{"Dome one (C-1)", "Server one (S-1)"}));
    auto camera = lines(document.sections[0]);
    EXPECT_EQ(camera.size(), 37u);  // the two identity lines and the 35 of a camera's sheet
    EXPECT_EQ(camera[0], " / Model number = C-1");
    EXPECT_EQ(camera[1], " / Product name = Dome one");
    auto has = [](const std::vector<std::string>& all, const std::string& line) {
        return std::find(all.begin(), all.end(), line) != all.end();
    };
    EXPECT_TRUE(has(camera, "Video / WDR = Yes[check]"));
    EXPECT_TRUE(has(camera, "Optical / ePTZ = No[cross]"));
    EXPECT_TRUE(has(camera, "System / Local storage = -"));
    EXPECT_EQ(lines(document.sections[1]).size(), 17u);  // a video server's 15
    EXPECT_TRUE(has(lines(document.sections[1]), "Compression / No. of channels = No data"));
    ASSERT_EQ(document.sections[0].products.size(), 1u);
    EXPECT_EQ(document.sections[0].products[0].modelNo, "C-1");

    build = sheetDocument(app->exportSources(), {"C-1", "C-9"}, stamp);
    EXPECT_FALSE(build.document);
    EXPECT_EQ(build.error, "no product in the catalogue has the model number \"C-9\"");
}

TEST_F(ExportSheetTest, CompareSetsTwoProductsOfOneKindSideBySide) {
    ExportBuild build = compareDocument(app->exportSources(), "C-1", "C-2", stamp);
    ASSERT_TRUE(build.document) << build.error;
    EXPECT_EQ(build.document->columns, (std::vector<std::string>{"Item", "Dome one", "Dome two"}));
    ASSERT_EQ(build.document->sections.size(), 1u);
    auto rows = lines(build.document->sections[0]);
    EXPECT_EQ(rows[0], " / Model number = C-1 C-2");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Video / WDR = Yes[check] No[cross]"), rows.end());
    EXPECT_EQ(build.document->sections[0].products.size(), 2u);

    for (auto [first, second] : {std::pair{"C-1", "S-1"}, {"S-1", "C-2"}}) {
        build = compareDocument(app->exportSources(), first, second, stamp);
        EXPECT_FALSE(build.document);
        EXPECT_NE(build.error.find("\"S-1\" is a video server"), std::string::npos) << build.error;
    }
}

}  // namespace
}  // namespace quellon
