/*
 * Works out what a project needs from its camera groups. The calculators are asked for one camera
 * and one day, and those figures are kept with the group; the group functions multiply them by the
 * quantity, and totalsOf sums them and applies the retention before it plans disks, switches and
 * recording PCs. A figure that cannot be had stays absent instead of becoming zero, so the totals
 * can count the groups they are incomplete for. The bill of materials needs no figures: it merges
 * the groups into lines, which classTotals then counts by class.
 */
#include "projects/ProjectCalculation.h"

#include <algorithm>
#include <cmath>

#include "calculators/BandwidthCalculation.h"
#include "calculators/LensCalculation.h"
#include "calculators/PowerCalculation.h"
#include "calculators/SystemSelectorCalculation.h"

namespace quellon {

namespace {

constexpr double kUnitStep = 1024;  // MB -> GB -> TB, as the bandwidth calculator steps
const Choice kOne{"1", 1};

// Whole units needed to hold `amount` in `size`: a hair over a whole number (from the
// divisions) does not ask for one more.
long long unitsFor(double amount, double size) {
    // Also keeps a zero size out of the division below.
    if (amount <= 0 || size <= 0) return 0;
    // 10 in units of 4 is 2.5 and gives 3; 8.0000000001 units still give 8.
    return static_cast<long long>(std::ceil(amount / size - 1e-9));
}

// The least disks of an array that holds `dataDisks` disks of recordings, and how many of them
// the recordings may fill.
struct ArrayShape {
    // Mirrors and parity are counted here, hot spares are not.
    long long disks;
    // May exceed the data disks asked for, when the level's minimum raises it.
    long long holding;
};
// Expects at least one data disk, which planStorage sees to: zero would still give a RAID 5 array
// of three. One data disk becomes {2, 1} on RAID 1, {3, 2} on RAID 5 and {4, 2} on RAID 6 and RAID
// 10.
ArrayShape arrayShape(RaidLevel raid, long long dataDisks) {
    switch (raid) {
        case RaidLevel::Raid1: return {2 * dataDisks, dataDisks};  // mirrored pairs
        case RaidLevel::Raid5: {
            long long holding = std::max<long long>(dataDisks, 2);  // at least three disks
            return {holding + 1, holding};
        }
        case RaidLevel::Raid6: {
            long long holding = std::max<long long>(dataDisks, 2);  // at least four disks
            return {holding + 2, holding};
        }
        case RaidLevel::Raid10: {
            long long holding = std::max<long long>(dataDisks, 2);  // two striped pairs at least
            return {2 * holding, holding};
        }
        case RaidLevel::None: break;
    }
    return {dataDisks, dataDisks};
}

}  // namespace

// The two setters write different fields, so either can also be run alone on figures that exist
// already.
GroupFigures figuresOf(DataBaseController& db, const ProjectGroup& group) {
    GroupFigures figures;
    setBandwidthFigures(db, group, figures);
    setPowerFigures(db, group, figures);
    return figures;
}

void setBandwidthFigures(DataBaseController& db, const ProjectGroup& group, GroupFigures& figures) {
    // A copy, so the group's own settings stay as they were; the model comes from the group,
    // whatever the settings name.
    BandwidthAndStorageData bandwidth = group.settings.bandwidth;
    bandwidth.Model = Choice{group.productName, group.modelNo};
    // groupBitRate and groupGigabytesPerDay multiply by the group's quantity later; any other
    // number here would count the cameras twice.
    bandwidth.Quantity = kOne;
    // One day of recording: the retention of the project counts the days.
    ScheduleMode day = group.settings.schedule;
    day.Days = kOne;
    MotionMode motionDay = group.settings.motion;
    motionDay.Days = kOne;

    figures.bitRate = cameraBitRate(db, bandwidth);
    // The figures may hold an earlier run's value, which would otherwise remain when the model has
    // no bit rate.
    figures.megabytesPerDay.reset();
    if (figures.bitRate) figures.megabytesPerDay = recordedMegabytes(*figures.bitRate, bandwidth, day, motionDay);
}

void setPowerFigures(DataBaseController& db, const ProjectGroup& group, GroupFigures& figures) {
    PowerData power;
    power.Type = group.settings.bandwidth.Type;
    power.Model = Choice{group.productName, group.modelNo};
    power.Quantity = kOne;
    const ResultRecord result = calculatePower(db, power);
    // Stays absent when the record has no number for it, and groupWatts then passes that on.
    figures.maxW = result.value("MAX").number();
    const std::string poe = result.value("PoE").text();
    // Any text but these two, an empty one included, counts as unknown.
    figures.poe = poe == "Yes" ? PoeSupport::Yes : poe == "No" ? PoeSupport::No : PoeSupport::Unknown;
}

std::optional<ResultRecord> lensResultOf(DataBaseController& db, const ProjectGroup& group) {
    if (!group.settings.lens) return std::nullopt;
    LensData lens = *group.settings.lens;
    lens.Model = Choice{group.productName, group.modelNo};
    return calculateLens(db, lens);
}

std::optional<double> groupBitRate(const ProjectGroup& group) {
    if (!group.figures.bitRate) return std::nullopt;
    return *group.figures.bitRate * static_cast<double>(group.quantity);
}

std::optional<double> groupGigabytesPerDay(const ProjectGroup& group) {
    if (!group.figures.megabytesPerDay) return std::nullopt;
    // 20480 MB a day from each of 3 cameras make 60 GB.
    return *group.figures.megabytesPerDay * static_cast<double>(group.quantity) / kUnitStep;
}

std::optional<double> groupWatts(const ProjectGroup& group) {
    if (!group.figures.maxW) return std::nullopt;
    return *group.figures.maxW * static_cast<double>(group.quantity);
}

// For 10 TB on RAID 5 with 4 TB disks and one spare: 3 data disks, an array of 4, 5 disks in all,
// 20 TB raw and 12 TB usable. Spares add to the raw size only, and a negative number of them
// counts as none.
StoragePlan planStorage(double neededTB, RaidLevel raid, double diskTB, long long hotSpares) {
    StoragePlan plan;
    plan.neededTB = neededTB;
    plan.dataDisks = unitsFor(neededTB, diskTB);
    if (plan.dataDisks == 0) return plan;  // nothing to record: no array, no spares
    const ArrayShape shape = arrayShape(raid, plan.dataDisks);
    plan.arrayDisks = shape.disks;
    plan.disks = shape.disks + std::max<long long>(hotSpares, 0);
    plan.rawTB = static_cast<double>(plan.disks) * diskTB;
    plan.usableTB = static_cast<double>(shape.holding) * diskTB;
    return plan;
}

// Ports and power budget each ask for a number of switches, and the larger one meets both. 20
// devices drawing 300 W, on switches of 24 ports and 120 W, need 1 by ports and 3 by budget, so 3.
SwitchPlan planSwitches(long long poeDevices, double poeWatts, long long portsPerSwitch, double budgetW) {
    SwitchPlan plan;
    plan.poeDevices = poeDevices;
    plan.poeWatts = poeWatts;
    plan.byPorts = unitsFor(static_cast<double>(poeDevices), static_cast<double>(portsPerSwitch));
    plan.byBudget = unitsFor(poeWatts, budgetW);
    plan.switches = std::max(plan.byPorts, plan.byBudget);
    return plan;
}

ProjectTotals totalsOf(const Project& project, const std::vector<ProjectGroup>& groups) {
    ProjectTotals totals;
    long long poeDevices = 0;
    double poeWatts = 0;
    for (const ProjectGroup& group : groups) {
        ++totals.groups;
        totals.cameras += group.quantity;
        const std::optional<double> rate = groupBitRate(group), perDay = groupGigabytesPerDay(group),
                                    watts = groupWatts(group);
        if (rate) totals.bitRate += *rate;
        if (perDay) totals.gigabytesPerDay += *perDay;
        if (watts) totals.powerW += *watts;
        // Only groups known to take PoE enter the switch plan. One without a wattage still
        // occupies its ports but adds nothing to the budget side.
        if (group.figures.poe == PoeSupport::Yes) {
            poeDevices += group.quantity;
            if (watts) poeWatts += *watts;
        }
        // A group that lacks both figures is counted once.
        if (!rate || !watts) ++totals.groupsWithoutData;
    }
    // 512 GB a day kept for 30 days are 15 TB.
    const double neededTB = totals.gigabytesPerDay * static_cast<double>(project.retentionDays) / kUnitStep;
    totals.storage = planStorage(neededTB, project.raid, project.diskTB, project.hotSpares);
    totals.poe = planSwitches(poeDevices, poeWatts, project.switchPorts, project.switchBudgetW);
    totals.recordingPcs = recordingPcsFor(totals.bitRate);
    // Guards the division: the tier is that of the average load on one PC, and without PCs there
    // is none.
    if (totals.recordingPcs > 0)
        totals.recordingTier = bitRateTier(totals.bitRate / static_cast<double>(totals.recordingPcs));
    return totals;
}

std::vector<BomLine> billOfMaterials(const std::vector<ProjectGroup>& groups) {
    std::vector<BomLine> lines;
    for (const ProjectGroup& group : groups) {
        const LensData* lens = group.settings.lens ? &*group.settings.lens : nullptr;
        // A lens choice of value zero means no accessory, so such a group shares its line with
        // groups that have no lens settings.
        const std::string accessory = lens && !isZero(lens->Lens.value) ? lens->Lens.name : std::string();
        auto same = [&](const BomLine& line) { return line.modelNo == group.modelNo && line.lensAccessory == accessory; };
        auto found = std::find_if(lines.begin(), lines.end(), same);
        // Lines keep the order in which they first appear. A new one starts at quantity 0 because
        // the addition below serves both cases, and the iterator is taken anew since push_back may
        // move the lines.
        if (found == lines.end()) {
            lines.push_back(BomLine{group.modelNo, group.productName, group.productClass, accessory, 0, group.inCatalogue});
            found = lines.end() - 1;
        }
        found->quantity += group.quantity;
    }
    return lines;
}

std::vector<std::pair<std::string, long long>> classTotals(const std::vector<BomLine>& lines) {
    std::vector<std::pair<std::string, long long>> totals;
    auto add = [&totals](const std::string& productClass, long long quantity) {
        for (auto& [name, count] : totals)
            if (name == productClass) {
                count += quantity;
                return;
            }
        totals.emplace_back(productClass, quantity);
    };
    for (const BomLine& line : lines) add(line.productClass.empty() ? "Other" : line.productClass, line.quantity);
    // A second pass, so that a new accessory class comes after the product classes. A line of 4
    // cameras with an accessory adds 4 to its own class and 4 here.
    for (const BomLine& line : lines)
        if (!line.lensAccessory.empty()) add(kLensAccessoryClass, line.quantity);
    return totals;
}

}  // namespace quellon
