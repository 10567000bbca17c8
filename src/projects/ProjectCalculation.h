#pragma once
// A project's figures: each group's from the calculators' own functions, and the site's totals —
// bit rate, storage for the retention on the chosen RAID layout, PoE watts and switches, and the
// recording PCs the system selector's rule gives. The rules are written out in docs/projects.md.

#include <optional>
#include <vector>

#include "projects/ProjectRecords.h"

namespace quellon {

class DataBaseController;

// One camera's figures of a group of a model the catalogue has: bit rate and one day's
// recording from the bandwidth calculation (the retention replaces the record's days), power
// from the power calculation.
GroupFigures figuresOf(DataBaseController& db, const ProjectGroup& group);
// The two halves of it: the bandwidth figures from the group's settings, the power figures
// from its model alone.
void setBandwidthFigures(DataBaseController& db, const ProjectGroup& group, GroupFigures& figures);
void setPowerFigures(DataBaseController& db, const ProjectGroup& group, GroupFigures& figures);

// The lens result of a group with lens settings; nothing without them.
std::optional<ResultRecord> lensResultOf(DataBaseController& db, const ProjectGroup& group);

// A group's own figures for its quantity; nothing where the model has no data.
std::optional<double> groupBitRate(const ProjectGroup& group);      // Mbps
std::optional<double> groupGigabytesPerDay(const ProjectGroup& group);  // GB
std::optional<double> groupWatts(const ProjectGroup& group);        // W

// The disks for `neededTB` of recordings on `diskTB` disks.
struct StoragePlan {
    double neededTB = 0;
    long long dataDisks = 0;   // disks that hold the recordings
    long long arrayDisks = 0;  // with mirrors or parity, as the level wants at least
    long long disks = 0;       // with the hot spares
    double rawTB = 0;          // every disk
    double usableTB = 0;       // what the array holds
};
StoragePlan planStorage(double neededTB, RaidLevel raid, double diskTB, long long hotSpares);

// The PoE switches for the devices powered by PoE.
struct SwitchPlan {
    long long poeDevices = 0;
    double poeWatts = 0;
    long long byPorts = 0;
    long long byBudget = 0;
    long long switches = 0;  // the larger of the two
};
SwitchPlan planSwitches(long long poeDevices, double poeWatts, long long portsPerSwitch, double budgetW);

struct ProjectTotals {
    long long groups = 0;
    long long cameras = 0;
    double bitRate = 0;       // Mbps
    double gigabytesPerDay = 0;
    StoragePlan storage;
    double powerW = 0;        // every device with power data, PoE or not
    SwitchPlan poe;
    long long recordingPcs = 0;
    int recordingTier = 0;    // Mbps one recording PC takes: 100, 200 or 300
    long long groupsWithoutData = 0;  // groups whose bit rate or power is unknown
};
ProjectTotals totalsOf(const Project& project, const std::vector<ProjectGroup>& groups);

// One line of the bill of materials: a model with the lens accessory chosen for it (empty: its
// own lens), and how many of them the groups hold.
struct BomLine {
    std::string modelNo;
    std::string productName;
    std::string productClass;
    std::string lensAccessory;  // the accessory's name (P/N)
    long long quantity = 0;
    bool inCatalogue = true;
};
inline constexpr const char* kLensAccessoryClass = "Lens accessory";
// Per model and accessory, in the order the groups first name them.
std::vector<BomLine> billOfMaterials(const std::vector<ProjectGroup>& groups);
// Items per product class (the accessories as "Lens accessory"), in first-seen order.
std::vector<std::pair<std::string, long long>> classTotals(const std::vector<BomLine>& lines);

}  // namespace quellon
