#include "projects/ProjectTables.h"

#include "calculators/ShownLengths.h"

namespace quellon {

std::string figureText(std::optional<double> value) {
    if (!value) return "-";
    return numberText(roundHalfUp(*value, 2));
}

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
        {"Hot spares", std::to_string(p.hotSpares)},
        {"Switch ports", std::to_string(p.switchPorts)},
        {"Switch budget (W)", numberText(p.switchBudgetW)},
    };
}

std::vector<LabelledValue> totalsRows(const Project& p, const ProjectTotals& t) {
    std::vector<LabelledValue> rows{
        {"Cameras", std::to_string(t.cameras)},
        {"Total bit rate (Mbps)", figureText(t.bitRate)},
        {"Recording per day (GB)", figureText(t.gigabytesPerDay)},
        {"Storage for " + std::to_string(p.retentionDays) + " days (TB)", figureText(t.storage.neededTB)},
        {"Disks (" + raidName(p.raid) + ", " + numberText(p.diskTB) + " TB)", std::to_string(t.storage.disks)},
        {"Raw capacity (TB)", figureText(t.storage.rawTB)},
        {"Usable capacity (TB)", figureText(t.storage.usableTB)},
        {"PoE total (W)", figureText(t.poe.poeWatts)},
        {"PoE switches by ports", std::to_string(t.poe.byPorts)},
        {"PoE switches by budget", std::to_string(t.poe.byBudget)},
        {"PoE switches needed", std::to_string(t.poe.switches)},
        {"Power total (W)", figureText(t.powerW)},
        {"Recording PCs", std::to_string(t.recordingPcs)},
    };
    if (t.recordingPcs > 0) rows.push_back({"Recording PC tier (Mbps)", std::to_string(t.recordingTier)});
    if (t.groupsWithoutData > 0) rows.push_back({"Groups without data", std::to_string(t.groupsWithoutData)});
    return rows;
}

std::string groupProductText(const ProjectGroup& g) {
    if (g.inCatalogue) return g.productName;
    return g.productName + " (" + ProjectDataController::kRemovedModelMark + ")";
}

std::vector<std::string> groupHeadings(Units units) {
    return {"Model", "Product", "Quantity", "Bit rate (Mbps)", "Per day (GB)", "Power (W)",
            units == Units::Metric ? "Lens (m)" : "Lens (ft)"};
}

std::vector<std::string> groupCells(const ProjectGroup& g, Units units) {
    std::string lens = "-";
    const auto shown = [units](const Choice& length) { return lengthValueIn(length.value, units).text(); };
    if (g.settings.lens)
        lens = shown(g.settings.lens->Distance) + " x " + shown(g.settings.lens->Width) + " x " +
               shown(g.settings.lens->Height);
    return {g.modelNo,
            groupProductText(g),
            std::to_string(g.quantity),
            figureText(groupBitRate(g)),
            figureText(groupGigabytesPerDay(g)),
            figureText(groupWatts(g)),
            lens};
}

std::vector<std::string> bomHeadings() { return {"Model", "Product", "Class", "Lens accessory", "Quantity"}; }

std::vector<std::string> bomCells(const BomLine& line) {
    std::string product = line.productName;
    if (!line.inCatalogue) product += std::string(" (") + ProjectDataController::kRemovedModelMark + ")";
    return {line.modelNo, product, line.productClass, line.lensAccessory.empty() ? "-" : line.lensAccessory,
            std::to_string(line.quantity)};
}

}  // namespace quellon
