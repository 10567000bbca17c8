/*
 * Turns projects, groups, bill-of-materials lines and computed totals into display text: label and
 * value rows, table cells and hardware sections. The functions keep no state and only format what
 * they are given, so they can be called in any order. In the totals, a row with an empty value is
 * a note whose whole message sits in its label. Headings and cells are separate lists matched by
 * position, so a column must be added or moved in both.
 */
#include "projects/ProjectTables.h"

#include "calculators/ShownLengths.h"

namespace quellon {

// A missing value gives "-", which keeps "unknown" distinct from a real 0; 12.346 gives 12.35.
std::string figureText(std::optional<double> value) {
    if (!value) return "-";
    return numberText(roundHalfUp(*value, 2));
}

std::string groupedFigure(double value) {
    const double rounded = roundHalfUp(value, 1);
    std::string text = numberText(rounded);
    const size_t point = text.find('.');
    const size_t wholeEnd = point == std::string::npos ? text.size() : point;
    // Steps over a minus sign, so that -123456 becomes -123,456 and not -,123,456.
    const size_t wholeStart = text[0] == '-' ? 1 : 0;
    // Works from right to left, so a comma put in never shifts the positions still to be visited.
    // The strict comparison stops a group of exactly three digits from getting a leading comma.
    for (size_t at = wholeEnd; at > wholeStart + 3; at -= 3) text.insert(at - 3, ",");
    return text;
}

// One line such as "4 cameras · 16 Mbps · - GB/day · 30.5 W". An unknown figure keeps its place
// and unit, with "-" for the number.
std::string groupSummary(const ProjectGroup& g) {
    std::string text = std::to_string(g.quantity) + (g.quantity == 1 ? " camera" : " cameras");
    auto add = [&text](std::optional<double> value, const char* unit) {
        text += " · " + (value ? groupedFigure(*value) : std::string("-")) + " " + unit;
    };
    add(groupBitRate(g), "Mbps");
    add(groupGigabytesPerDay(g), "GB/day");
    add(groupWatts(g), "W");
    return text;
}

// `unit` is the number of bytes in one unit and must not be zero: 2,346,000,000,000 bytes with a
// unit of 1e12 give 2.35.
std::string decimalText(double bytes, double unit) { return numberText(roundHalfUp(bytes / unit, 2)); }

// The rows and their order are the same for every project. A text field left blank keeps its row
// with an empty value, which here means a blank field and not a note.
std::vector<LabelledValue> projectFieldRows(const Project& p) {
    return {
        {"Name", p.name},
        {"Customer", p.customer},
        {"Site", p.site},
        {"Prepared by", p.preparedBy},
        {"Notes", p.notes},
        {"Retention (days)", std::to_string(p.retentionDays)},
        {"Storage", raidName(p.raid)},
        {"Disk size (TB)", numberText(p.diskTB)},
        {"Disk fill limit (%)", numberText(p.fillPercent)},
        {"Hot spares", std::to_string(p.hotSpares)},
        {"Switch ports", std::to_string(p.switchPorts)},
        {"Uplink ports", std::to_string(p.uplinkPorts)},
        {"Switch budget (W)", numberText(p.switchBudgetW)},
        {"Switch PoE", poeStandardName(p.switchStandard)},
    };
}

namespace {

// Only a count of 1 takes `one`; 0 takes `many`. The forms may carry a verb too, as in "camera
// records" and "cameras record".
std::string plural(long long count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What the array of one PC asks the installer to look at.
void storageNotes(const std::string& pc, const StoragePlan& plan, std::vector<LabelledValue>& rows) {
    // Independent of the check below, so one PC can add both notes.
    if (!plan.fits)
        rows.push_back({"RAID 1 is one mirrored pair: " + pc + " needs " + std::to_string(plan.dataDisks) +
                            " disks of recordings; choose RAID 10 (" + std::to_string(plan.raid10Disks) + " disks)",
                        ""});
    if (plan.largeArray)
        rows.push_back({pc + " has an array of " + std::to_string(plan.arrayDisks) + " disks, more than " +
                            std::to_string(kLargeArrayDisks) + ": consider splitting it",
                        ""});
}

// The first reason that applies wins. The test for an empty `needs` has to stay first, because the
// last branch dereferences it. A switch with 4 ports and 4 uplinks has none left for devices and
// gets the port reason.
std::string unpoweredText(const UnpoweredDevices& d, const Project& p) {
    std::string why;
    if (!d.needs) why = "more than any PoE port gives";
    else if (d.overBudget) why = "more than the switch's " + numberText(p.switchBudgetW) + " W budget";
    else if (p.switchPorts <= p.uplinkPorts) why = "the switch has no port left after its uplinks";
    else why = "needs " + poeStandardName(*d.needs);
    return std::to_string(d.quantity) + " × " + d.productName + " (" + d.modelNo + "), " + numberText(d.watts) +
           " W: " + why;
}

}  // namespace

// `t` must have been computed from `p`: labels take the retention, RAID and disk size from `p`,
// while the numbers beside them come from `t`.
std::vector<LabelledValue> totalsRows(const Project& p, const ProjectTotals& t) {
    std::vector<LabelledValue> rows{
        {"Cameras", std::to_string(t.cameras)},
        {"Total bit rate (Mbps)", figureText(t.bitRate)},
        {"Recording per day (GB)", decimalText(t.bytesPerDay, kBytesPerGigabyte)},
        {"Storage for " + std::to_string(p.retentionDays) + " days (TB)", decimalText(t.neededBytes, kBytesPerTerabyte)},
        {kDecimalUnitsNote, ""},
        {"Recording PCs", std::to_string(t.recording.pcs.size())},
    };
    const auto& pcs = t.recording.pcs;
    for (size_t i = 0; i < pcs.size(); ++i) {
        const RecordingPc& pc = pcs[i];
        rows.push_back({"Recording PC " + std::to_string(i + 1) + " (tier " + std::to_string(pc.tier) + " Mbps)",
                        plural(pc.cameras, "camera", "cameras") + " · " + groupedFigure(pc.bitRate) + " Mbps · " +
                            decimalText(pc.storage.neededBytes, kBytesPerTerabyte) + " TB · " +
                            plural(pc.storage.disks, "disk", "disks")});
    }
    // The limit is written out in the text, so it has to be kept in step with the one behind
    // `camerasOverTier`.
    if (t.recording.camerasOverTier > 0)
        rows.push_back({plural(t.recording.camerasOverTier, "camera records", "cameras record") +
                            " more than one PC's 300 Mbps: each has a PC of its own",
                        ""});
    rows.push_back({"Disks (" + raidName(p.raid) + ", " + numberText(p.diskTB) + " TB)", std::to_string(t.disks)});
    rows.push_back({"Raw capacity (TB)", decimalText(t.rawBytes, kBytesPerTerabyte)});
    rows.push_back({"Usable capacity (TB)", decimalText(t.usableBytes, kBytesPerTerabyte)});
    // A second pass, so the notes follow the capacity rows; it numbers the PCs from 1 as above, so
    // that each note matches its PC's row.
    for (size_t i = 0; i < pcs.size(); ++i) storageNotes("PC " + std::to_string(i + 1), pcs[i].storage, rows);
    // The RAID layout belongs to the project, so the first PC answers for all and the note appears
    // once. The empty check guards front().
    if (!pcs.empty() && pcs.front().storage.sparesDropped)
        rows.push_back({"Hot spares need a layout with redundancy: none counted", ""});
    rows.push_back({"PoE total (W)", figureText(t.poe.poeWatts)});
    rows.push_back({"PoE switches needed", std::to_string(t.poe.switchCount())});
    for (const UnpoweredDevices& d : t.poe.unpowered) rows.push_back({"Not on a switch: " + unpoweredText(d, p), ""});
    rows.push_back({"Power total (W)", figureText(t.powerW)});
    // This row and the next appear only when there is something to report.
    if (t.groupsWithoutData > 0) rows.push_back({"Groups without data", std::to_string(t.groupsWithoutData)});
    if (t.groupsWithDefaultRecording > 0)
        rows.push_back({"Recording not set (groups)", std::to_string(t.groupsWithDefaultRecording)});
    return rows;
}

std::string groupProductText(const ProjectGroup& g) {
    if (g.inCatalogue) return g.productName;
    return g.productName + " (" + ProjectDataController::kRemovedModelMark + ")";
}

// Pass the same `units` here and to groupCells, or the lens lengths will stand under the wrong
// unit.
std::vector<std::string> groupHeadings(Units units) {
    return {"Model", "Product", "Quantity", "Bit rate (Mbps)", "Per day (GB)", "Power (W)",
            units == Units::Metric ? "Lens (m)" : "Lens (ft)"};
}

// The lens cell reads distance x width x height, or "-" without lens settings. The product cell
// can carry two marks in a row: removed from the catalogue, then recording not set.
std::vector<std::string> groupCells(const ProjectGroup& g, Units units) {
    std::string lens = "-";
    const auto shown = [units](const Choice& length) { return lengthValueIn(length.value, units).text(); };
    if (g.settings.lens)
        lens = shown(g.settings.lens->Distance) + " x " + shown(g.settings.lens->Width) + " x " +
               shown(g.settings.lens->Height);
    return {g.modelNo,
            groupProductText(g) + (g.recordingSet ? "" : std::string(" (") + kRecordingNotSet + ")"),
            std::to_string(g.quantity),
            figureText(groupBitRate(g)),
            figureText(groupGigabytesPerDay(g)),
            figureText(groupWatts(g)),
            lens};
}

// Without an accessory model the result is "-", even if a name is present. A name equal to the
// model is not repeated; otherwise both show, as "Name (Model)".
std::string accessoryText(const BomLine& line) {
    if (line.lensAccessoryModel.empty()) return "-";
    if (line.lensAccessory.empty() || line.lensAccessory == line.lensAccessoryModel) return line.lensAccessoryModel;
    return line.lensAccessory + " (" + line.lensAccessoryModel + ")";
}

// A section exists only when it has something to list, so the result can be empty.
std::vector<HardwareSection> hardwareSections(const Project& p, const ProjectTotals& t) {
    const HardwareLines& h = t.hardware;
    std::vector<HardwareSection> sections;
    if (h.disks > 0) {
        const size_t arrays = t.recording.pcs.size();
        std::string detail = raidName(p.raid) + ": " + (arrays == 1 ? std::string("one array") :
                             std::to_string(arrays) + " arrays, one per recording PC");
        // Spares are counted per array and read from the first PC, with a guard because front()
        // needs a non-empty list. Three PCs with one spare each read "3 arrays, one per recording
        // PC, 1 hot spare each".
        const long long spares = arrays == 0 ? 0 : t.recording.pcs.front().storage.spares;
        if (spares > 0) detail += ", " + plural(spares, "hot spare", "hot spares") + (arrays == 1 ? "" : " each");
        sections.push_back({"Disks", {{"Disk, " + numberText(h.diskTB) + " TB", detail, h.disks}}});
    }
    if (h.switches > 0)
        sections.push_back({"PoE switches",
                            {{"PoE switch, " + std::to_string(h.switchPorts) + " ports",
                              numberText(h.switchBudgetW) + " W, " + poeStandardName(h.switchStandard) + ", " +
                                  plural(h.switchUplinks, "uplink port", "uplink ports"),
                              h.switches}}});
    if (!h.pcsByTier.empty()) {
        HardwareSection pcs{"Recording PCs", {}};
        // PCs of the same tier share one line, with their count as the quantity.
        for (const auto& [tier, count] : h.pcsByTier)
            pcs.lines.push_back({"Recording PC, tier " + std::to_string(tier) + " Mbps", "", count});
        sections.push_back(std::move(pcs));
    }
    return sections;
}

std::vector<std::string> hardwareHeadings() { return {"Item", "Details", "Quantity"}; }

std::vector<std::string> bomHeadings() { return {"Model", "Product", "Class", "Lens accessory", "Quantity"}; }

// Cells follow the order of bomHeadings. The removed mark uses the same constant as
// groupProductText, so both tables word it alike.
std::vector<std::string> bomCells(const BomLine& line) {
    std::string product = line.productName;
    if (!line.inCatalogue) product += std::string(" (") + ProjectDataController::kRemovedModelMark + ")";
    return {line.modelNo, product, line.productClass, accessoryText(line), std::to_string(line.quantity)};
}

}  // namespace quellon
