#pragma once
// The documents the export writes — saved results, specification sheets, a comparison — as
// sections of labelled values that the CSV and the PDF writer lay out alike. Building one reads
// the catalogue and the history through the App's modules and changes neither.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/FieldOfView.h"
#include "siteplan/PlanDrawing.h"

namespace quellon {

struct ExportSources;

// Which app and which catalogue the figures came from, and when they were exported.
struct ExportStamp {
    std::string appVersion;       // "App Version"
    std::string databaseVersion;  // "Database Version"
    std::string releaseDate;      // "Database Release Date"
    std::string exportedAt;       // "Exported": local time, "YYYY-MM-DD HH:MM"
};

// One value cell: a text, or a yes/no mark (a sheet's "True" / "False") whose text is "Yes" / "No".
struct ExportValue {
    std::string text;
    std::optional<bool> mark;  // true: the check mark, false: the cross
    bool operator==(const ExportValue& other) const = default;
};

struct ExportLine {
    std::string label;
    std::vector<ExportValue> values;  // one per value column
};

// Lines under a heading of their own: a sheet's category, a part of a system-selector result.
// The lines that open a section stand in a group without a heading.
struct ExportGroup {
    std::string heading;
    std::vector<ExportLine> lines;
};

// A product whose picture and name stand above its value column.
struct ExportProduct {
    std::string modelNo;
    std::string name;
};

struct ExportSection {
    std::string heading;  // above the table; also the CSV `section` of its rows
    std::vector<ExportProduct> products;
    std::vector<ExportGroup> groups;
    // A saved lens result: the picture of its field of view, drawn under the table (PDF only).
    std::optional<FieldOfViewInput> fieldOfView;
    // A project's site plan, drawn under the table (PDF only).
    std::shared_ptr<const PlanDrawing> sitePlan;
    // A table with heads of its own (a project's groups); empty: the document's columns.
    std::vector<std::string> columns;
    bool startsPage = false;  // begins a new page (after a report's cover)
};

struct ExportDocument {
    std::string title;  // "Saved results", "Specification sheet" or "Comparison"
    ExportStamp stamp;
    std::vector<std::string> columns;  // heads of the label column and of each value column
    std::vector<ExportSection> sections;
    bool sectionPerPage = false;  // sheets: each product begins a page
    Units units = Units::Metric;  // the lengths of the pictures: the app's setting
};

// A document, or the message that says why there is none.
struct ExportBuild {
    std::optional<ExportDocument> document;
    std::string error;
};

// A history screen's label with the unit of its value, as the export shows it ("Hours (h)",
// "Sum (W)", "Focal length (mm)"); a label whose value carries its unit, or has none, as it is.
std::string historyLabelWithUnit(const std::string& label);
inline constexpr const char* kModelNumberLabel = "Model number";

// The most characters of one text that a writer sets down: a value, a label, a heading, a
// product's or a project's name. A longer text keeps its first kMostCellCharacters characters
// and ends in "…", so a hostile catalogue's name of 10 MiB is a few lines, not thousands of
// pages, and every export ends in seconds. A real sheet's longest text is a few hundred.
inline constexpr size_t kMostCellCharacters = 5000;
// The text as the writers set it down: well-formed UTF-8 (other bytes as U+FFFD), cut at a
// character after kMostCellCharacters characters with "…". Reads no more of `text` than that.
std::string cellText(std::string_view text);

// The stamp as labelled lines, in the order every document shows them.
std::vector<ExportLine> stampLines(const ExportStamp& stamp);

// The versions from the App, and the export time given.
ExportStamp exportStamp(const ExportSources& from, const std::string& exportedAt);
// The current local time as the stamp shows it.
std::string exportTimeNow();

// The saved results of the HISTORY_* calculators given (in the history menu's order), newest
// first, one section per record; lens records also get pixels per metre and their level.
ExportBuild historyDocument(const ExportSources& from, const std::vector<int>& calculators, const ExportStamp& stamp);
// The specification sheets of the visible products with these model numbers, in that order.
ExportBuild sheetDocument(const ExportSources& from, const std::vector<std::string>& modelNos,
                          const ExportStamp& stamp);
// Two sheets side by side; both products must be of one kind (cameras, or video servers).
ExportBuild compareDocument(const ExportSources& from, const std::string& modelNo1, const std::string& modelNo2,
                            const ExportStamp& stamp);

}  // namespace quellon
