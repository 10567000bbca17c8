/*
 * Turns a project's camera groups into figures, storage, recording PCs, PoE switches and bill
 * lines. The database is read only where one camera's figures or a lens result are worked out;
 * later steps use the figures kept in each group, so these must be set before totalsOf runs.
 * totalsOf scales them by quantity and feeds two planners: one spreads cameras over recording PCs
 * and sizes an array for each PC, the other packs PoE devices into switches. A figure that could
 * not be worked out stays an empty optional and is counted as missing data. Nothing is kept
 * between calls.
 */
#include "projects/ProjectCalculation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>

#include "calculators/BandwidthCalculation.h"
#include "calculators/LensCalculation.h"
#include "calculators/PowerCalculation.h"
#include "calculators/SystemSelectorCalculation.h"

namespace quellon {

namespace {

const Choice kOne{"1", 1};
constexpr double kHighestTier = 300;  // Mbps one recording PC takes at most

// Whole units needed to hold `amount` in `size`: a hair over a whole number (from the
// divisions) does not ask for one more.
long long unitsFor(double amount, double size) {
    // Sizes of zero or less give 0 units, which also keeps the division below from dividing by
    // zero.
    if (amount <= 0 || size <= 0) return 0;
    // 600 in units of 300 gives 2 even if the division lands a hair above 2; 601 gives 3.
    return static_cast<long long>(std::ceil(amount / size - 1e-9));
}

// The disks of an array whose recordings fill `dataDisks` disks, and how many disks' worth of
// them the array holds, as each level is built.
struct ArrayShape {
    long long disks;
    long long holding;
};
// One data disk under RAID 5 is raised to 2, so the array has 3 disks and holds 2. Five data disks
// under RAID 10 give 10 disks holding 5. RAID 1 ignores dataDisks, so the caller has to check
// whether the pair is enough.
ArrayShape arrayShape(RaidLevel raid, long long dataDisks) {
    switch (raid) {
        case RaidLevel::Raid1: return {2, 1};  // one mirrored pair, whatever it must hold
        case RaidLevel::Raid5: {
            const long long holding = std::max<long long>(dataDisks, 2);  // three disks at least
            return {holding + 1, holding};
        }
        case RaidLevel::Raid6: {
            const long long holding = std::max<long long>(dataDisks, 2);  // four disks at least
            return {holding + 2, holding};
        }
        case RaidLevel::Raid10: {
            const long long holding = std::max<long long>(dataDisks, 2);  // two striped pairs at least
            return {2 * holding, holding};
        }
        case RaidLevel::None: break;
    }
    return {dataDisks, dataDisks};
}

// Spreads the cameras over `pcs` PCs, highest bit rate first, each onto the PC that records the
// least so far.
std::vector<RecordingPc> spreadCameras(const std::vector<CameraLoad>& sorted, long long pcs) {
    // Expects at least one PC whenever there is a camera to place, because the queue is read
    // without an emptiness check.
    std::vector<RecordingPc> spread(static_cast<size_t>(pcs));
    using Load = std::pair<double, size_t>;  // bit rate so far, PC
    // std::greater turns the queue into a min-heap. Pairs compare by bit rate first and then by
    // index, so a tie goes to the lower-numbered PC and equal input gives an equal spread.
    std::priority_queue<Load, std::vector<Load>, std::greater<>> least;
    for (size_t i = 0; i < spread.size(); ++i) least.emplace(0.0, i);
    for (const CameraLoad& load : sorted)
        for (long long n = 0; n < load.quantity; ++n) {
            // The entry is copied out before pop, then pushed again below with its new rate, so
            // each PC has exactly one entry in the queue between cameras. With 200, 150 and 100
            // Mbps on two PCs, the last camera joins the 150 and the PCs end at 200 and 250.
            auto [rate, index] = least.top();
            least.pop();
            RecordingPc& pc = spread[index];
            ++pc.cameras;
            pc.bitRate += load.bitRate;
            pc.bytesPerDay += load.bytesPerDay;
            least.emplace(pc.bitRate, index);
        }
    return spread;
}

// A PC past the highest tier that holds more than one camera: the cameras need one PC more.
bool overfull(const std::vector<RecordingPc>& pcs) {
    // A lone camera above the tier is accepted, since another PC could not lower its rate.
    for (const RecordingPc& pc : pcs)
        if (pc.cameras > 1 && pc.bitRate > kHighestTier + 1e-9) return true;
    return false;
}

// One switch being filled.
struct OpenSwitch {
    long long freePorts;
    double freeW;
    // Position in SwitchPlan::switches, not in the list of open switches, so it stays right when
    // full switches are erased from that list.
    size_t index;
};

void addUnpowered(SwitchPlan& plan, const PoeLoad& load, std::optional<PoeStandard> needs, bool overBudget) {
    plan.unpowered.push_back(UnpoweredDevices{load.modelNo, load.productName, load.watts, load.quantity, needs, overBudget});
}

}  // namespace

GroupFigures figuresOf(DataBaseController& db, const ProjectGroup& group) {
    GroupFigures figures;
    setBandwidthFigures(db, group, figures);
    setPowerFigures(db, group, figures);
    return figures;
}

// Works on copies of the group's settings, so the stored model, quantity and days are left alone.
// The result is for one camera, and the group functions multiply by quantity later.
void setBandwidthFigures(DataBaseController& db, const ProjectGroup& group, GroupFigures& figures) {
    BandwidthAndStorageData bandwidth = group.settings.bandwidth;
    bandwidth.Model = Choice{group.productName, group.modelNo};
    bandwidth.Quantity = kOne;
    // One day of recording: the retention of the project counts the days.
    ScheduleMode day = group.settings.schedule;
    day.Days = kOne;
    MotionMode motionDay = group.settings.motion;
    motionDay.Days = kOne;

    figures.bitRate = cameraBitRate(db, bandwidth);
    // Cleared first so that an earlier value in `figures` does not survive when the bit rate is
    // now unknown.
    figures.megabytesPerDay.reset();
    if (figures.bitRate) figures.megabytesPerDay = recordedMegabytes(*figures.bitRate, bandwidth, day, motionDay);
}

void setPowerFigures(DataBaseController& db, const ProjectGroup& group, GroupFigures& figures) {
    PowerData power;
    // Type is the one input taken from the group's settings; changing it there means these figures
    // have to be set again.
    power.Type = group.settings.bandwidth.Type;
    power.Model = Choice{group.productName, group.modelNo};
    power.Quantity = kOne;
    const ResultRecord result = calculatePower(db, power);
    figures.maxW = result.value("MAX").number();
    const std::string poe = result.value("PoE").text();
    // Any text other than "Yes" or "No" becomes Unknown, and totalsOf leaves such a group out of
    // the switch plan.
    figures.poe = poe == "Yes" ? PoeSupport::Yes : poe == "No" ? PoeSupport::No : PoeSupport::Unknown;
}

std::optional<ResultRecord> lensResultOf(DataBaseController& db, const ProjectGroup& group, DensityStandard standard) {
    if (!group.settings.lens) return std::nullopt;
    LensData lens = *group.settings.lens;
    lens.Model = Choice{group.productName, group.modelNo};
    return calculateLens(db, lens, nullptr, standard);
}

std::optional<double> groupBitRate(const ProjectGroup& group) {
    if (!group.figures.bitRate) return std::nullopt;
    return *group.figures.bitRate * static_cast<double>(group.quantity);
}

std::optional<double> groupBytesPerDay(const ProjectGroup& group) {
    if (!group.figures.megabytesPerDay) return std::nullopt;
    return *group.figures.megabytesPerDay * kBytesPerMegabyte * static_cast<double>(group.quantity);
}

std::optional<double> groupGigabytesPerDay(const ProjectGroup& group) {
    std::optional<double> bytes = groupBytesPerDay(group);
    if (!bytes) return std::nullopt;
    return *bytes / kBytesPerGigabyte;
}

std::optional<double> groupWatts(const ProjectGroup& group) {
    if (!group.figures.maxW) return std::nullopt;
    return *group.figures.maxW * static_cast<double>(group.quantity);
}

StoragePlan planStorage(double neededBytes, const StorageLayout& layout) {
    StoragePlan plan;
    plan.neededBytes = neededBytes;
    const double diskBytes = layout.diskTB * kBytesPerTerabyte;
    // The clamp keeps the fill above zero; with a fill of 0 unitsFor would return 0 and recordings
    // would seem to need no disks.
    const double fill = std::clamp(layout.fillPercent, 1.0, 100.0) / 100;
    // Example: 10 TB on 4 TB disks filled to 90 % is 10 / 3.6, so 3 data disks. RAID 5 makes that
    // 4, one hot spare makes 5: 20 TB raw, 12 TB usable, 10.8 TB recordable.
    plan.dataDisks = unitsFor(neededBytes, diskBytes * fill);
    if (plan.dataDisks == 0) return plan;  // nothing to record: no array, no spares
    const ArrayShape shape = arrayShape(layout.raid, plan.dataDisks);
    plan.arrayDisks = shape.disks;
    // The disk and byte figures below still describe the single pair; raid10Disks is only the
    // alternative. Three data disks give fits = false and raid10Disks = 6.
    if (layout.raid == RaidLevel::Raid1 && plan.dataDisks > 1) {
        plan.fits = false;
        plan.raid10Disks = arrayShape(RaidLevel::Raid10, plan.dataDisks).disks;
    }
    const long long spares = std::max<long long>(layout.hotSpares, 0);
    if (layout.raid == RaidLevel::None) plan.sparesDropped = spares > 0;  // nothing to rebuild onto a spare
    else plan.spares = spares;
    plan.disks = plan.arrayDisks + plan.spares;
    // Spares are not counted here: 16 array disks plus a spare is not large, 17 array disks is.
    plan.largeArray = plan.arrayDisks > kLargeArrayDisks;
    plan.rawBytes = static_cast<double>(plan.disks) * diskBytes;
    plan.usableBytes = static_cast<double>(shape.holding) * diskBytes;
    plan.recordableBytes = plan.usableBytes * fill;
    return plan;
}

RecordingPlan planRecording(const std::vector<CameraLoad>& loads, long long retentionDays, const StorageLayout& layout) {
    RecordingPlan plan;
    std::vector<CameraLoad> sorted;
    double total = 0;
    long long cameras = 0;
    for (const CameraLoad& load : loads) {
        // Loads without cameras or bit rate take no part, so every camera counted below adds to
        // the total.
        if (load.quantity <= 0 || load.bitRate <= 0) continue;
        sorted.push_back(load);
        total += load.bitRate * static_cast<double>(load.quantity);
        cameras += load.quantity;
        // These cameras are only counted here; they are still spread with the others.
        if (load.bitRate > kHighestTier + 1e-9) plan.camerasOverTier += load.quantity;
    }
    if (cameras == 0) return plan;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CameraLoad& a, const CameraLoad& b) { return a.bitRate > b.bitRate; });
    // The total gives just a starting count. Three 200 Mbps cameras total 600, so 2 PCs, but one
    // would then record 400; the loop below respreads them over 3. It stops at one PC per camera
    // at the latest.
    long long pcs = unitsFor(total, kHighestTier);
    plan.pcs = spreadCameras(sorted, pcs);
    while (overfull(plan.pcs) && pcs < cameras) plan.pcs = spreadCameras(sorted, ++pcs);
    // One 700 Mbps camera asks for 3 PCs by total but fills just one, so the two empty ones are
    // dropped before tiers and storage are worked out.
    std::erase_if(plan.pcs, [](const RecordingPc& pc) { return pc.cameras == 0; });  // a camera past the tier alone
    for (RecordingPc& pc : plan.pcs) {
        pc.tier = bitRateTier(pc.bitRate);
        // Disks are rounded up for each PC separately, so the site can need more than its total
        // bytes alone would suggest.
        pc.storage = planStorage(pc.bytesPerDay * static_cast<double>(retentionDays), layout);
    }
    return plan;
}

SwitchPlan planSwitches(const std::vector<PoeLoad>& loads, const SwitchSpec& switchKind) {
    SwitchPlan plan;
    std::vector<PoeLoad> sorted;
    const double classLimit = poeStandardLimitW(switchKind.standard);
    const long long devicePorts = switchKind.ports - std::max<long long>(switchKind.uplinks, 0);
    for (const PoeLoad& load : loads) {
        if (load.quantity <= 0) continue;
        // Counted before the checks below, so devices that end up unpowered are part of poeDevices
        // and poeWatts too.
        plan.poeDevices += load.quantity;
        plan.poeWatts += load.watts * static_cast<double>(load.quantity);
        const std::optional<PoeStandard> needs = poeStandardFor(load.watts);
        // The standard is tested before the budget, so a device failing both is listed with
        // overBudget false. Whatever passes both tests fits an empty switch, which is why opening
        // a new one below is always enough.
        if (!needs || load.watts > classLimit + 1e-9) addUnpowered(plan, load, needs, false);
        else if (load.watts > switchKind.budgetW + 1e-9 || devicePorts <= 0) addUnpowered(plan, load, needs, load.watts > switchKind.budgetW + 1e-9);
        else sorted.push_back(load);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const PoeLoad& a, const PoeLoad& b) { return a.watts > b.watts; });
    // Switches with a free port, in the order they were opened: a full one leaves the list.
    std::vector<OpenSwitch> open;
    for (const PoeLoad& load : sorted)
        for (long long n = 0; n < load.quantity; ++n) {
            auto fits = [&](const OpenSwitch& s) { return s.freeW + 1e-9 >= load.watts; };
            // The search restarts at the oldest open switch, so small devices fill earlier gaps.
            // With a 120 W budget and ports to spare, four 25 W devices leave 20 W; a fifth opens
            // a second switch, and a 10 W device after it goes back to the first.
            auto found = std::find_if(open.begin(), open.end(), fits);
            if (found == open.end()) {
                // The index is the size before the matching PoeSwitch is appended, so the two
                // steps must stay in this order.
                open.push_back(OpenSwitch{devicePorts, switchKind.budgetW, plan.switches.size()});
                plan.switches.emplace_back();
                // push_back may have moved the elements, so the iterator is taken afresh.
                found = open.end() - 1;
            }
            PoeSwitch& placed = plan.switches[found->index];
            ++placed.devices;
            placed.watts += load.watts;
            found->freeW -= load.watts;
            if (--found->freePorts == 0) open.erase(found);
        }
    return plan;
}

// Filled by position: the order must match StorageLayout's fields.
StorageLayout storageLayoutOf(const Project& p) { return {p.raid, p.diskTB, p.hotSpares, p.fillPercent}; }

// Filled by position as well; ports and uplinks share a type, so swapping them would still
// compile.
SwitchSpec switchSpecOf(const Project& p) { return {p.switchPorts, p.uplinkPorts, p.switchBudgetW, p.switchStandard}; }

ProjectTotals totalsOf(const Project& project, const std::vector<ProjectGroup>& groups) {
    ProjectTotals totals;
    std::vector<CameraLoad> cameras;
    std::vector<PoeLoad> poe;
    for (const ProjectGroup& group : groups) {
        ++totals.groups;
        totals.cameras += group.quantity;
        const std::optional<double> rate = groupBitRate(group), perDay = groupBytesPerDay(group),
                                    watts = groupWatts(group);
        if (rate) totals.bitRate += *rate;
        if (perDay) totals.bytesPerDay += *perDay;
        if (watts) totals.powerW += *watts;
        if (group.figures.bitRate)
            cameras.push_back(CameraLoad{*group.figures.bitRate,
                                         group.figures.megabytesPerDay.value_or(0) * kBytesPerMegabyte, group.quantity});
        if (group.figures.poe == PoeSupport::Yes)
            poe.push_back(PoeLoad{group.modelNo, group.productName, group.figures.maxW.value_or(0), group.quantity});
        // A group missing just one of the two is counted here, yet its known figure is still in
        // the totals above.
        if (!rate || !watts) ++totals.groupsWithoutData;
        if (!group.recordingSet) ++totals.groupsWithDefaultRecording;
    }
    totals.neededBytes = totals.bytesPerDay * static_cast<double>(project.retentionDays);
    const StorageLayout layout = storageLayoutOf(project);
    totals.recording = planRecording(cameras, project.retentionDays, layout);
    // An ordered map, so pcsByTier comes out lowest tier first.
    std::map<int, long long> tiers;
    for (const RecordingPc& pc : totals.recording.pcs) {
        totals.disks += pc.storage.disks;
        totals.rawBytes += pc.storage.rawBytes;
        totals.usableBytes += pc.storage.usableBytes;
        ++tiers[pc.tier];
    }
    totals.poe = planSwitches(poe, switchSpecOf(project));

    // Filled last, because it copies the disk, switch and tier counts worked out above.
    HardwareLines& h = totals.hardware;
    h.disks = totals.disks;
    h.diskTB = project.diskTB;
    h.switches = totals.poe.switchCount();
    h.switchPorts = project.switchPorts;
    h.switchUplinks = project.uplinkPorts;
    h.switchBudgetW = project.switchBudgetW;
    h.switchStandard = project.switchStandard;
    h.pcsByTier.assign(tiers.begin(), tiers.end());
    return totals;
}

std::vector<BomLine> billOfMaterials(const std::vector<ProjectGroup>& groups) {
    std::vector<BomLine> lines;
    // Each line's place by model and accessory model, so a project of many groups is one pass.
    std::map<std::pair<std::string, std::string>, size_t> placeOf;
    for (const ProjectGroup& group : groups) {
        const LensData* lens = group.settings.lens ? &*group.settings.lens : nullptr;
        // A zero lens value counts as no accessory, so such a group shares a line with groups of
        // the same model that have no lens settings.
        const bool withAccessory = lens && !isZero(lens->Lens.value);
        const std::string accessory = withAccessory ? lens->Lens.name : std::string();
        const std::string accessoryModel = withAccessory ? lens->Lens.value.text() : std::string();
        // lines.size() is the place a new line would take; for a known key the stored place is
        // kept. Name, class and catalogue flag therefore come from the first group of the line,
        // and later groups add only quantity.
        const auto [place, added] = placeOf.try_emplace({group.modelNo, accessoryModel}, lines.size());
        if (added)
            lines.push_back(BomLine{group.modelNo, group.productName, group.productClass, accessory, accessoryModel, 0,
                                    group.inCatalogue});
        lines[place->second].quantity += group.quantity;
    }
    return lines;
}

// An accessory is counted besides its camera: a line of 10 cameras with one adds 10 to the product
// class and 10 to the accessory class. The separate second pass puts a newly added accessory class
// after the product classes.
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
    for (const BomLine& line : lines)
        if (!line.lensAccessory.empty()) add(kLensAccessoryClass, line.quantity);
    return totals;
}

}  // namespace quellon
