/*
 * Turns a project into a report or a quote, as bytes or as a file on disk. The report is first
 * built as a list of sections, each holding groups of labelled lines, and that one document is
 * then rendered to CSV or PDF; the quote's content comes from quoteDocument and is rendered here
 * to PDF only. The file-writing calls sit on top of the byte-building ones, so no file is written
 * unless rendering succeeded. A failed build comes back as an empty optional with its reason in
 * `problem`.
 */
#include "export/ProjectExport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "calculators/LensCalculation.h"
#include "calculators/ShownLengths.h"
#include "db/DataBaseController.h"
#include "export/CsvExport.h"
#include "export/PdfExport.h"
#include "export/QuoteExport.h"
#include "quote/QuoteDataController.h"
#include "platform/Files.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectTables.h"
#include "export/ExportSources.h"
#include "platform/Files.h"
#include "platform/NativeServices.h"
#include "db/DataBaseController.h"
#include "projects/ProjectDataController.h"
#include "records/AppSettings.h"
#include "siteplan/PlanLens.h"
#include "projects/PlanPictures.h"
#include "projects/PlanStore.h"

namespace quellon {

namespace {

ExportLine line(const std::string& label, const std::string& value) { return ExportLine{label, {ExportValue{value, {}}}}; }

// The first cell becomes the row's label and the rest its values, so {"A", "1", "2"} gives label A
// with two values. An empty list gives a row with an empty label and no values.
ExportLine tableLine(const std::vector<std::string>& cells) {
    ExportLine row{cells.empty() ? "" : cells.front(), {}};
    for (size_t i = 1; i < cells.size(); ++i) row.values.push_back(ExportValue{cells[i], {}});
    return row;
}

ExportSection coverSection(const ProjectView& view, const ExportStamp& stamp) {
    const Project& p = view.project;
    ExportSection cover;
    cover.heading = p.name;
    ExportGroup fields;
    // Taking ten characters from position 0 keeps just the start of the export time and cannot
    // throw, even when the text is shorter.
    fields.lines = {line("Project", p.name),
                    line("Customer", p.customer),
                    line("Site", p.site),
                    line("Prepared by", p.preparedBy),
                    line("Date", stamp.exportedAt.substr(0, 10)),
                    line("Catalogue version", stamp.databaseVersion + " (" + stamp.releaseDate + ")")};
    if (!p.notes.empty()) fields.lines.push_back(line("Notes", p.notes));
    cover.groups.push_back(std::move(fields));
    ExportGroup plan{"Plan", {}};
    // The remaining project fields follow under "Plan". Fields the cover has already placed are
    // skipped by their label text, so relabelling one in projectFieldRows without changing this
    // list would print it twice.
    for (const LabelledValue& field : projectFieldRows(p))
        if (field.label != "Name" && field.label != "Customer" && field.label != "Site" && field.label != "Prepared by" &&
            field.label != "Notes")
            plan.lines.push_back(line(field.label, field.value));
    cover.groups.push_back(std::move(plan));
    return cover;
}

// Leaves the columns empty, so in the PDF this table takes the document's own pair, "Item" and
// "Value".
ExportSection totalsSection(const ProjectView& view) {
    ExportSection totals;
    totals.heading = "Totals";
    totals.startsPage = true;
    ExportGroup rows;
    for (const LabelledValue& total : totalsRows(view.project, view.totals)) rows.lines.push_back(line(total.label, total.value));
    totals.groups.push_back(std::move(rows));
    return totals;
}

ExportSection groupsSection(const ProjectView& view, Units units) {
    ExportSection groups;
    groups.heading = "Groups";
    // Headings and cells are both made for the same units; passing different ones would put
    // figures under the wrong unit.
    groups.columns = groupHeadings(units);
    ExportGroup rows;
    for (const ProjectGroup& group : view.groups) rows.lines.push_back(tableLine(groupCells(group, units)));
    groups.groups.push_back(std::move(rows));
    return groups;
}

// Gives the bill of materials first, then one section for each hardware heading, and the class
// totals last. Rows are filled by position, so the cells of each table must stay in the order of
// its headings.
std::vector<ExportSection> bomSections(const ProjectView& view) {
    const std::vector<BomLine> bom = billOfMaterials(view.groups);
    ExportSection lines;
    lines.heading = "Bill of materials";
    lines.columns = bomHeadings();
    ExportGroup rows;
    for (const BomLine& item : bom) rows.lines.push_back(tableLine(bomCells(item)));
    lines.groups.push_back(std::move(rows));
    std::vector<ExportSection> sections;
    sections.push_back(std::move(lines));
    for (const HardwareSection& hardware : hardwareSections(view.project, view.totals)) {
        ExportSection section;
        section.heading = hardware.heading;
        section.columns = hardwareHeadings();
        ExportGroup items;
        for (const HardwareLine& item : hardware.lines)
            items.lines.push_back(tableLine({item.item, item.detail.empty() ? "-" : item.detail, std::to_string(item.quantity)}));
        section.groups.push_back(std::move(items));
        sections.push_back(std::move(section));
    }
    ExportSection classes;
    classes.heading = kClassTotalsHeading;
    classes.columns = {"Class", "Quantity"};
    ExportGroup counts;
    // Counted from the same bill that filled the first table, so the two sections rest on the same
    // lines.
    for (const auto& [productClass, count] : classTotals(bom)) counts.lines.push_back(line(productClass, std::to_string(count)));
    classes.groups.push_back(std::move(counts));
    sections.push_back(std::move(classes));
    return sections;
}

// A group with lens settings: the lens result's rows and the picture of its field of view.
std::optional<ExportSection> lensSection(const ExportSources& from, const ProjectGroup& group) {
    // The group must have lens settings and still be in the catalogue; otherwise, or when no
    // result can be worked out, the caller gets nothing and adds no section.
    if (!group.settings.lens || !group.inCatalogue) return std::nullopt;
    DataBaseController& db = from.db;
    const DensityStandard standard = from.settings.densityStandard();
    std::optional<ResultRecord> result = lensResultOf(db, group, standard);
    if (!result) return std::nullopt;
    ExportSection section;
    section.heading = "Lens: " + group.productName + " (" + group.modelNo + ")";
    ExportGroup rows;
    const Units units = from.settings.units();
    for (const ResultRow& stored : result->listed()) {
        const ResultRow row = shownInUnits(stored, units);
        // The device row is dropped because the heading already carries the product's name and
        // model number. A row without text shows a dash rather than a blank cell.
        if (row.name != "Device") rows.lines.push_back(line(row.name, row.value.text().empty() ? "-" : row.value.text()));
    }
    section.groups.push_back(std::move(rows));
    // The picture is optional: without a field of view the section is just its table. When there
    // is one, it is given the same density standard that the result was calculated with.
    section.fieldOfView = fieldOfViewOfResult(db, *result);
    if (section.fieldOfView) section.fieldOfView->standard = standard;
    return section;
}

// Rounds halves upwards before formatting, since "%.0f" alone usually rounds an exact half to the
// even number: a share of 0.125 becomes 12.5, then floor(13.0), and prints "13 %" instead of "12
// %".
std::string percentText(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", std::floor(share * 100 + 0.5));
    return text;
}

std::string numberText1(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Each site plan of the project: its page (the drawing under the table), the cameras' places,
// headings, heights and tilts, and the share of each area to cover at each level.
std::vector<ExportSection> sitePlanSections(const ExportSources& from, const ProjectView& view, Units units) {
    std::vector<ExportSection> sections;
    PlanStore store(from.projects.database());
    std::map<long long, std::optional<PlanLens>> lenses;
    // Worked out once per group and keyed by its id, then reused for every plan of the project. A
    // group without a lens keeps an empty entry.
    for (const ProjectGroup& group : view.groups) lenses[group.id] = lensOfGroup(from.db, group);
    const DensityStandard standard = from.settings.densityStandard();
    const std::span<const DensityLevel> levels = densityLevels(standard);
    const char* unit = units == Units::Imperial ? " ft" : " m";
    for (const PlanRecord& plan : store.plans(view.project.id)) {
        // A plan whose content cannot be had is left out, and the report goes on with the next
        // one.
        std::optional<PlanContent> content = store.content(plan.id);
        if (!content) continue;
        // Held by shared pointer because the section keeps the drawing, and the PDF layout holds
        // on to it until its pages are drawn.
        auto drawing = std::make_shared<PlanDrawing>(planDrawing(*content, view.groups, lenses, standard));
        // A picture that is not there any more leaves the plan on its grid.
        std::error_code missing;
        // The check uses the error-code form of is_regular_file, so a file system error counts as
        // a missing picture instead of throwing. An empty picture name is what tells the PDF
        // layout to load none.
        const std::optional<std::filesystem::path> path = PlanPictures(from.files).pathOf(plan.picture);
        drawing->picture = path && std::filesystem::is_regular_file(*path, missing) ? PlanPictures::documentsName(plan.picture) : "";
        ExportSection section;
        section.heading = "Site plan: " + plan.name;
        section.startsPage = true;
        section.columns = {"Item", "Value"};
        ExportGroup cameras{"Cameras", {}};
        // Positions and mounting height are converted to the shown units and carry their suffix,
        // while heading and tilt stay in degrees. A camera without coverage is still listed, with
        // a note saying so.
        for (const PlanDrawing::Camera& c : drawing->cameras)
            cameras.lines.push_back(line(
                "Camera " + c.number,
                "x " + numberText1(toShownLength(c.at.x, units)) + unit + ", y " + numberText1(toShownLength(c.at.y, units)) +
                    unit + ", heading " + numberText1(c.headingDeg) + "°, height " +
                    numberText1(toShownLength(c.mountingHeight, units)) + unit + ", tilt " + numberText1(c.tiltDeg) + "°" +
                    (c.covered ? "" : " (no coverage)")));
        if (!cameras.lines.empty()) section.groups.push_back(std::move(cameras));
        for (const PlanDrawing::Area& area : drawing->areas) {
            // Areas are held in square metres, so the conversion divides by the square of the
            // foot's length: with 0.3048 m to the foot, 10 m² shows as 107.6 ft².
            const double shownArea = units == Units::Imperial ? area.squareMetres / (kMetresPerFoot * kMetresPerFoot)
                                                               : area.squareMetres;
            ExportGroup shares{"Area to cover: " + area.name + " (" + numberText1(shownArea) +
                                   (units == Units::Imperial ? " ft²)" : " m²)"),
                               {}};
            // Shares are matched to levels by position, so both must follow the order of the same
            // standard. The loop stops at the shorter of the two lists.
            for (size_t i = 0; i < levels.size() && i < area.shares.size(); ++i)
                shares.lines.push_back(line(std::string(levels[i].name), percentText(area.shares[i])));
            section.groups.push_back(std::move(shares));
        }
        // A plan with neither cameras nor areas would have an empty table above its drawing; this
        // single row names the plan instead. The empty group heading means no heading band is
        // drawn.
        if (section.groups.empty()) section.groups.push_back(ExportGroup{"", {line("Plan", plan.name)}});
        section.sitePlan = drawing;
        sections.push_back(std::move(section));
    }
    return sections;
}

}  // namespace

// Returns either a document or an error text. The name is looked up first and the view read by the
// id found, so an unknown project and an unreadable one give different messages.
ExportBuild projectDocument(const ExportSources& from, const std::string& name, const ExportStamp& stamp) {
    ProjectDataController& projects = from.projects;
    std::optional<Project> project = projects.projectNamed(name);
    if (!project) return ExportBuild{std::nullopt, "there is no project named \"" + trimmedName(name) + "\""};
    std::optional<ProjectView> view = projects.view(project->id);
    if (!view) return ExportBuild{std::nullopt, "the project \"" + project->name + "\" could not be read"};
    // The units are read from the settings once here and handed on from the document to the groups
    // and site plans, and the PDF draws with them too.
    ExportDocument document{"Project report", stamp, {"Item", "Value"}, {}, false, from.settings.units()};
    document.sections.push_back(coverSection(*view, stamp));
    document.sections.push_back(totalsSection(*view));
    document.sections.push_back(groupsSection(*view, document.units));
    for (ExportSection& section : bomSections(*view)) document.sections.push_back(std::move(section));
    // Lens sections follow the order of the project's groups, and groups without a lens result
    // leave no gap.
    for (const ProjectGroup& group : view->groups)
        if (std::optional<ExportSection> lens = lensSection(from, group)) document.sections.push_back(std::move(*lens));
    for (ExportSection& plan : sitePlanSections(from, *view, document.units)) document.sections.push_back(std::move(plan));
    return ExportBuild{std::move(document), ""};
}

// `problem` must point to a string, as the failures here write to it directly. The id is turned
// into the project's current name, because projectDocument looks projects up by name.
std::optional<std::string> projectReportBytes(const ExportSources& from, long long projectId, ReportFormat format,
                                              std::string* problem) {
    std::optional<Project> project = from.projects.project(projectId);
    if (!project) {
        *problem = "The project no longer exists";
        return std::nullopt;
    }
    ExportBuild build = projectDocument(from, project->name, exportStamp(from, exportTimeNow()));
    if (!build.document) {
        *problem = build.error;
        return std::nullopt;
    }
    // CSV needs no canvas or fonts, so it returns before the PDF step, the one that can still fail
    // once the document is built.
    if (format == ReportFormat::Csv) return documentCsv(*build.document);
    std::optional<PdfFile> pdf = documentPdf(from, *build.document, problem);
    if (!pdf) return std::nullopt;
    return std::move(pdf->bytes);
}

std::optional<std::filesystem::path> exportProjectReport(const ExportSources& from, long long projectId, ReportFormat format,
                                                         std::string* problem) {
    std::optional<std::string> bytes = projectReportBytes(from, projectId, format, problem);
    if (!bytes) return std::nullopt;
    const std::optional<Project> project = from.projects.project(projectId);
    const std::filesystem::path folder = reportFolder();
    const std::filesystem::path path = reportPath(folder, project->name, format);
    // The bytes are complete by now, so a failed build never reaches an earlier report. Only a PDF
    // is opened afterwards, and only once it has been written; a CSV is just saved.
    if (!writeOwnFile(folder, path, *bytes, problem)) return std::nullopt;
    if (format == ReportFormat::Pdf) from.native.openDocument(path.string());
    return path;
}

// A project called "Harbour" gives "Harbour quote" or "Harbour internal sheet", so the two
// documents do not overwrite each other or the report. The extension is added by the caller's path
// or share name.
std::string quoteFileName(const std::string& projectName, QuoteAudience audience) {
    return projectName + (audience == QuoteAudience::Customer ? " quote" : " internal sheet");
}

std::optional<std::string> projectQuoteBytes(const ExportSources& from, long long projectId, QuoteAudience audience,
                                             std::string* problem) {
    std::optional<Project> project = from.projects.project(projectId);
    if (!project) {
        *problem = "The project no longer exists";
        return std::nullopt;
    }
    // Must come before quoteDocument, which reads from the quote data.
    from.quotes.ensureOpen();
    ExportBuild build = quoteDocument(from.projects, from.quotes, project->name, audience,
                                      exportStamp(from, exportTimeNow()));
    if (!build.document) {
        *problem = build.error;
        return std::nullopt;
    }
    std::optional<PdfFile> pdf = documentPdf(from, *build.document, problem);
    if (!pdf) return std::nullopt;
    return std::move(pdf->bytes);
}

// Follows the report's export, but with no format to choose: the result is a PDF, so it is opened
// after each successful write.
std::optional<std::filesystem::path> exportProjectQuote(const ExportSources& from, long long projectId, QuoteAudience audience,
                                                        std::string* problem) {
    std::optional<std::string> bytes = projectQuoteBytes(from, projectId, audience, problem);
    if (!bytes) return std::nullopt;
    const std::optional<Project> project = from.projects.project(projectId);
    const std::filesystem::path folder = reportFolder();
    // The quote's own file, replaced whole at each export as the report is.
    const std::filesystem::path path = reportPath(folder, quoteFileName(project->name, audience));
    if (!writeOwnFile(folder, path, *bytes, problem)) return std::nullopt;
    from.native.openDocument(path.string());
    return path;
}

}  // namespace quellon
