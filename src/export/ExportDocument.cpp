#include "export/ExportDocument.h"

#include <algorithm>
#include <ctime>

#include "calculators/CalculatorDataController.h"
#include "calculators/GroundFootprint.h"
#include "calculators/LensCalculation.h"
#include "calculators/ResultList.h"
#include "calculators/ShownLengths.h"
#include "catalogue/ProductDataController.h"
#include "catalogue/SpecRowView.h"
#include "history/HistoryViewController.h"
#include "export/ExportSources.h"
#include "platform/Value.h"
#include "records/AppConstant.h"
#include "records/AppSettings.h"

namespace quellon {

namespace {

// The history menu's rows: the calculators in order, with their texts.
struct HistoryKind {
    int kind;
    const char* name;
};
const HistoryKind kHistoryKinds[] = {{HISTORY_BANDWIDTH_AND_STORAGE, "Bandwidth & Storage"},
                                     {HISTORY_POWER, "Power"},
                                     {HISTORY_LENS, "Lens"},
                                     {HISTORY_SYSTEM_SELECTOR, "System Selector"}};

// The three parts of a saved system-selector result.
const HistoryKind kSystemSelectorParts[] = {{HISTORY_SYSTEM_SELECTOR_LIVEVIEW, "Live View"},
                                            {HISTORY_SYSTEM_SELECTOR_MATRIX, "Matrix View"},
                                            {HISTORY_SYSTEM_SELECTOR_RECORDING, "Recording"}};

// The headings of a history list, newest first, numbered as the history screen numbers them.
std::vector<std::string> numberedHeadings(const std::vector<std::string>& names) {
    std::vector<std::string> headings;
    for (const std::string& name : names) headings.push_back(historyHeading(name, headings));
    return headings;
}

ExportLine textLine(std::string label, std::vector<std::string> texts) {
    ExportLine line{std::move(label), {}};
    for (std::string& text : texts) line.values.push_back(ExportValue{std::move(text), std::nullopt});
    return line;
}

// The rows with the units in their labels, and the model number after the product name.
std::vector<ExportLine> displayLines(const Choices& rows, const std::string& modelNo = "") {
    std::vector<ExportLine> lines;
    for (const Choice& row : rows) {
        lines.push_back(textLine(historyLabelWithUnit(row.name), {shownValue(row.value)}));
        if (row.name == "Model" && !modelNo.empty()) lines.push_back(textLine(kModelNumberLabel, {modelNo}));
    }
    return lines;
}

// A lens record's rows in the chosen units: in imperial its lengths in feet, said in their
// labels (the record keeps metres).
std::vector<ExportLine> lensLines(const Choices& record, const std::string& modelNo, Units units) {
    std::vector<ExportLine> lines = displayLines(record, modelNo);
    if (units == Units::Metric) return lines;
    for (const Choice& row : record) {
        if (!lengthLabelIn(row.name, units)) continue;  // a text ("to the horizon") is relabelled too
        const Choice shown = shownInUnits(row, units);
        for (ExportLine& line : lines)
            if (line.label == historyLabelWithUnit(row.name)) line = textLine(shown.name, {shownValue(shown.value)});
    }
    return lines;
}

// The density at the object from the record's pixels per foot, and the level the target
// reaches; in imperial the record's own PPF row is the density, so only the level is added. The
// record's pixels per foot are the lens calculator's, at its distance as if the camera stood at
// the target's height; a camera mounted above the target sees it at the slant distance
// sqrt(d² + (h − t)²), as the record's level rows and its picture take it, so the level is that
// of the density there (a record saved before the mounting stands at the target's height: the
// same density).
void addObjectDensity(const Choices& record, Units units, DensityStandard standard, std::vector<ExportLine>& lines) {
    std::optional<double> ppf, distance, mountingHeight, targetHeight;
    for (const Choice& row : record) {
        if (row.name == "PPF") ppf = row.value.number();
        if (row.name == "Object real Distance") distance = row.value.number();
        if (row.name == "Mounting height") mountingHeight = row.value.number();
        if (row.name == "Target height") targetHeight = row.value.number();
    }
    std::string density = "-", level = "-";
    if (ppf) {
        double perMetre = pixelsPerMetre(*ppf);
        density = numberText(perMetre);
        double atTarget = perMetre;
        if (distance && *distance > 0 && mountingHeight && targetHeight) {
            const CameraMounting mounting{*mountingHeight, *targetHeight, 0};
            atTarget = perMetre * *distance / slantDistance(mounting, *distance);
        }
        level = observationLevel(atTarget, standard);
    }
    if (units == Units::Metric) lines.push_back(textLine("Pixels per metre (px/m)", {density}));
    lines.push_back(textLine(std::string(densityStandardName(standard)) + " level", {level}));
}

// The name each record is headed by, as its list heads it: the value of its "Model" row.
std::vector<std::string> productNames(const std::vector<Choices>& records) {
    std::vector<std::string> names;
    for (const Choices& record : records) {
        std::string name = shownValue(Value());
        for (const Choice& row : record)
            if (row.name == "Model") name = shownValue(row.value);
        names.push_back(name);
    }
    return names;
}

// One section per record of a bandwidth, power or lens history, headed as its list heads it.
void addRecordSections(const HistoryKind& calculator, const HistoryData& data, Units units,
                       DensityStandard standard, std::vector<ExportSection>& sections) {
    std::vector<std::string> headings = numberedHeadings(productNames(data.records));
    for (size_t i = 0; i < data.records.size(); ++i) {
        const std::string modelNo = i < data.modelNos.size() ? data.modelNos[i] : "";
        const bool lens = calculator.kind == HISTORY_LENS;
        ExportGroup group{"", lens ? lensLines(data.records[i], modelNo, units) : displayLines(data.records[i], modelNo)};
        if (lens) addObjectDensity(data.records[i], units, standard, group.lines);
        ExportSection section{std::string(calculator.name) + ": " + headings[i], {}, {std::move(group)}, std::nullopt};
        if (i < data.fieldsOfView.size()) section.fieldOfView = data.fieldsOfView[i];
        sections.push_back(std::move(section));
    }
}

// One section per saved system-selector result: its product, then its three parts.
void addSystemSelectorSections(CalculatorDataController& calculators, const HistoryData& data,
                               std::vector<ExportSection>& sections) {
    std::vector<std::string> names;
    for (const Choice& row : data.rows) names.push_back(shownValue(row.value));
    std::vector<std::string> headings = numberedHeadings(names);
    for (size_t i = 0; i < data.rows.size(); ++i) {
        ExportSection section{"System Selector: " + headings[i], {}, {}, std::nullopt};
        ExportGroup model{"", {textLine("Model", {shownValue(data.rows[i].value)})}};
        if (i < data.modelNos.size() && !data.modelNos[i].empty())
            model.lines.push_back(textLine(kModelNumberLabel, {data.modelNos[i]}));
        section.groups.push_back(std::move(model));
        for (const HistoryKind& part : kSystemSelectorParts) {
            auto rows = calculators.getHistoryData(part.kind, data.resultIds[i]);
            if (rows && !rows->rows.empty()) section.groups.push_back(ExportGroup{part.name, displayLines(rows->rows)});
        }
        sections.push_back(std::move(section));
    }
}

// A sheet value as the detail and compare screens show it: a dash when absent, a mark for a
// yes or a no, the text otherwise.
ExportValue sheetValue(const std::optional<std::string>& value) {
    switch (specrow::valueKind(value)) {
        case specrow::ValueKind::Absent: return ExportValue{specrow::kAbsentText, std::nullopt};
        case specrow::ValueKind::Yes: return ExportValue{"Yes", true};
        case specrow::ValueKind::No: return ExportValue{"No", false};
        case specrow::ValueKind::Text: break;
    }
    return ExportValue{*value, std::nullopt};
}

// The sheets' rows grouped by category, in the order the categories first occur.
std::vector<ExportGroup> sheetGroups(const std::vector<std::vector<SpecRow>>& sheets) {
    std::vector<ExportGroup> groups;
    const std::vector<SpecRow>& first = sheets.front();
    for (size_t i = 0; i < first.size(); ++i) {
        ExportLine line{first[i].name, {}};
        for (const auto& sheet : sheets)
            line.values.push_back(sheetValue(i < sheet.size() ? sheet[i].value : std::nullopt));
        ExportGroup* group = nullptr;
        for (ExportGroup& existing : groups)
            if (existing.heading == first[i].category) group = &existing;
        if (!group) group = &groups.emplace_back(ExportGroup{first[i].category, {}});
        group->lines.push_back(std::move(line));
    }
    return groups;
}

struct Product {
    std::string modelNo;
    std::string name;
    bool isVideoServer = false;
};

// The visible product with that model number, as the selector lists it.
std::optional<Product> findProduct(const ExportSources& from, const std::string& modelNo) {
    for (const Row& row : from.products.getProductListData())
        if (row.text("ModelNO") == modelNo)
            return Product{modelNo, row.text("ProductName"), row.text("Category") == "Video Server"};
    return std::nullopt;
}

// The products of the model numbers, or the message naming the first unknown one.
std::optional<std::string> findProducts(const ExportSources& from, const std::vector<std::string>& modelNos,
                                        std::vector<Product>& products) {
    from.products.initSelectorData();
    for (const std::string& modelNo : modelNos) {
        auto product = findProduct(from, modelNo);
        if (!product) return "no product in the catalogue has the model number \"" + modelNo + "\"";
        products.push_back(*product);
    }
    return std::nullopt;
}

ExportGroup identityGroup(const std::vector<Product>& products) {
    ExportLine model{"Model number", {}}, name{"Product name", {}};
    for (const Product& product : products) {
        model.values.push_back(ExportValue{product.modelNo, std::nullopt});
        name.values.push_back(ExportValue{product.name, std::nullopt});
    }
    return ExportGroup{"", {std::move(model), std::move(name)}};
}

// A section of one or more products' sheets side by side.
ExportSection sheetSection(const ExportSources& from, std::string heading, const std::vector<Product>& products) {
    ExportSection section{std::move(heading), {}, {identityGroup(products)}, std::nullopt};
    std::vector<std::vector<SpecRow>> sheets;
    for (const Product& product : products) {
        section.products.push_back(ExportProduct{product.modelNo, product.name});
        sheets.push_back(sortedSpecRows(from.products.buildSpecSheet(product.modelNo, product.isVideoServer)));
    }
    for (ExportGroup& group : sheetGroups(sheets)) section.groups.push_back(std::move(group));
    return section;
}

}  // namespace

std::string cellText(std::string_view text) {
    // A character takes at most four bytes and a byte that is not UTF-8 becomes one character,
    // so this prefix holds the first kMostCellCharacters + 1 characters whole.
    const std::string shown = wellFormedUtf8(text.substr(0, 4 * (kMostCellCharacters + 1)));
    size_t characters = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if ((static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == kMostCellCharacters) return shown.substr(0, i) + "\u2026";
    }
    return shown;
}

std::vector<ExportLine> stampLines(const ExportStamp& stamp) {
    return {textLine("App Version", {stamp.appVersion}), textLine("Database Version", {stamp.databaseVersion}),
            textLine("Database Release Date", {stamp.releaseDate}), textLine("Exported", {stamp.exportedAt})};
}

ExportStamp exportStamp(const ExportSources& from, const std::string& exportedAt) {
    ProductDataController& data = from.products;
    return ExportStamp{data.getAppInformation(APP_VERSION)->name, data.getAppInformation(APP_DATABASE_VERSION)->name,
                       data.getAppInformation(APP_RELEASE_DATE)->name, exportedAt};
}

std::string exportTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string historyLabelWithUnit(const std::string& label) {
    struct Unit {
        const char* label;
        const char* unit;
    };
    // Bandwidth and storage carry their units in their values ("4.5 Mbps", "148.32 GB").
    static constexpr Unit kUnits[] = {
        {"Hours", "h"},
        {"DC", "V"},
        {"AC", "V"},
        {"Sum", "W"},
        {"Object real Distance", "m"},
        {"Object real Height", "m"},
        {"Object real Width", "m"},
        {"Focal length", "mm"},
        {"View angle (horizontal)", "°"},
        {"View angle (vertical)", "°"},
        {"PPF", "px/ft"},
        {"Mounting height", "m"},
        {"Target height", "m"},
        {"Tilt", "°"},
        {"Near limit", "m"},
        {"Far limit", "m"},
        {"Dead zone", "m"},
    };
    for (const Unit& unit : kUnits)
        if (label == unit.label) return label + " (" + unit.unit + ")";
    if (label.ends_with(" px/m to")) return label + " (m)";  // a level's ground distance
    return label;
}

ExportBuild historyDocument(const ExportSources& from, const std::vector<int>& calculators, const ExportStamp& stamp) {
    ExportDocument document{"Saved results", stamp, {"Item", "Value"}, {}, false, from.settings.units()};
    CalculatorDataController& store = from.calculators;
    for (const HistoryKind& calculator : kHistoryKinds) {
        if (std::find(calculators.begin(), calculators.end(), calculator.kind) == calculators.end()) continue;
        auto data = store.getHistoryData(calculator.kind);
        if (!data) continue;
        if (calculator.kind == HISTORY_SYSTEM_SELECTOR) addSystemSelectorSections(store, *data, document.sections);
        else addRecordSections(calculator, *data, document.units, from.settings.densityStandard(), document.sections);
    }
    if (document.sections.empty()) {
        std::string error = "nothing saved yet";
        for (const HistoryKind& calculator : kHistoryKinds)
            if (calculators.size() == 1 && calculators.front() == calculator.kind)
                error += std::string(" in the ") + calculator.name + " history";
        return ExportBuild{std::nullopt, error};
    }
    return ExportBuild{std::move(document), ""};
}

ExportBuild sheetDocument(const ExportSources& from, const std::vector<std::string>& modelNos,
                          const ExportStamp& stamp) {
    std::vector<Product> products;
    if (auto error = findProducts(from, modelNos, products)) return ExportBuild{std::nullopt, *error};
    ExportDocument document{"Specification sheet", stamp, {"Item", "Value"}, {}, true, Units::Metric};
    for (const Product& product : products)
        document.sections.push_back(sheetSection(from, product.name + " (" + product.modelNo + ")", {product}));
    return ExportBuild{std::move(document), ""};
}

ExportBuild compareDocument(const ExportSources& from, const std::string& modelNo1, const std::string& modelNo2,
                            const ExportStamp& stamp) {
    std::vector<Product> products;
    if (auto error = findProducts(from, {modelNo1, modelNo2}, products)) return ExportBuild{std::nullopt, *error};
    // The sheets pair up row by row, which only holds for two products of one kind.
    if (products[0].isVideoServer != products[1].isVideoServer) {
        const Product& server = products[0].isVideoServer ? products[0] : products[1];
        const Product& camera = products[0].isVideoServer ? products[1] : products[0];
        return ExportBuild{std::nullopt, "\"" + server.modelNo + "\" is a video server and \"" + camera.modelNo +
                                             "\" a network camera: compare two products of the same kind"};
    }
    ExportDocument document{"Comparison", stamp, {"Item", products[0].name, products[1].name}, {}, false, Units::Metric};
    document.sections.push_back(sheetSection(from, "Compare", products));
    return ExportBuild{std::move(document), ""};
}

}  // namespace quellon
