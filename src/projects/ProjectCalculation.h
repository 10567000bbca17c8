#pragma once
// A project's figures: each group's from the calculators' own functions, and the site's totals —
// bit rate, storage for the retention on the chosen RAID layout, PoE watts and switches, and the
// recording PCs the system selector's rule gives. The rules are written out in docs/projects.md.

#include <optional>
#include <vector>

#include "calculators/DensityLevels.h"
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
std::optional<ResultRecord> lensResultOf(DataBaseController& db, const ProjectGroup& group,
                                         DensityStandard standard = kDefaultDensityStandard);

// Storage of a project is counted in decimal units, as disks are sold: the calculators' MB are
// 10^6 bytes, and a project shows 10^9-byte GB and 10^12-byte TB.
inline constexpr double kBytesPerMegabyte = 1e6;
inline constexpr double kBytesPerGigabyte = 1e9;
inline constexpr double kBytesPerTerabyte = 1e12;

// A group's own figures for its quantity; nothing where the model has no data.
std::optional<double> groupBitRate(const ProjectGroup& group);         // Mbps
std::optional<double> groupBytesPerDay(const ProjectGroup& group);     // bytes
std::optional<double> groupGigabytesPerDay(const ProjectGroup& group); // decimal GB
std::optional<double> groupWatts(const ProjectGroup& group);           // W

// How every recording PC's array is built: the project's layout, disk size, hot spares and
// the share of each disk recordings may fill.
struct StorageLayout {
    RaidLevel raid = RaidLevel::None;
    double diskTB = 4;          // decimal TB, as sold
    long long hotSpares = 0;
    double fillPercent = 90;
};
inline constexpr long long kLargeArrayDisks = 16;  // an array past this is worth splitting

// One array for `neededBytes` of recordings.
struct StoragePlan {
    double neededBytes = 0;
    long long dataDisks = 0;    // disks the recordings fill up to the fill limit
    long long arrayDisks = 0;   // with mirrors or parity, as the level wants at least
    long long spares = 0;       // hot spares: only with redundancy
    long long disks = 0;        // the array and its spares
    double rawBytes = 0;        // every disk
    double usableBytes = 0;     // what the array holds
    double recordableBytes = 0; // what the recordings may fill of it
    bool fits = true;           // false: RAID 1's one mirrored pair cannot hold the recordings
    long long raid10Disks = 0;  // when it does not fit: the disks RAID 10 would take
    bool sparesDropped = false; // hot spares were asked for an array without redundancy
    bool largeArray = false;    // more than kLargeArrayDisks disks in the array
};
StoragePlan planStorage(double neededBytes, const StorageLayout& layout);

// One recording PC: its share of the cameras (whole cameras) and its own array.
struct RecordingPc {
    long long cameras = 0;
    double bitRate = 0;      // Mbps
    double bytesPerDay = 0;
    int tier = 0;            // 100, 200 or 300 Mbps
    StoragePlan storage;
};
// The cameras of one kind the recording PCs share: one camera's bit rate and day of recording.
struct CameraLoad {
    double bitRate = 0;      // Mbps of one camera
    double bytesPerDay = 0;  // of one camera
    long long quantity = 0;
};
struct RecordingPlan {
    std::vector<RecordingPc> pcs;
    long long camerasOverTier = 0;  // cameras of more than one PC's highest tier, each on a PC of its own
};
// The PCs are as many as the highest tier asks for the total bit rate; the cameras, highest
// bit rate first, each go to the PC that records the least so far; a PC past the highest tier
// (whole cameras do not always share out) takes one PC more and the cameras are spread again.
RecordingPlan planRecording(const std::vector<CameraLoad>& loads, long long retentionDays, const StorageLayout& layout);

// The PoE switch of a project: its ports (some kept for uplinks), its budget and the highest
// standard its ports give.
struct SwitchSpec {
    long long ports = 8;
    long long uplinks = 1;
    double budgetW = 120;
    PoeStandard standard = PoeStandard::At;
};
// Devices of one model powered by PoE.
struct PoeLoad {
    std::string modelNo;
    std::string productName;
    double watts = 0;  // one device
    long long quantity = 0;
};
struct PoeSwitch {
    long long devices = 0;
    double watts = 0;
};
// Devices no port of the switch can power, by model.
struct UnpoweredDevices {
    std::string modelNo;
    std::string productName;
    double watts = 0;
    long long quantity = 0;
    std::optional<PoeStandard> needs;  // the standard the device needs; nothing: above every one
    bool overBudget = false;           // its watts alone are past the switch's budget
};
struct SwitchPlan {
    long long poeDevices = 0;  // every device powered by PoE
    double poeWatts = 0;       // their watts
    std::vector<PoeSwitch> switches;
    std::vector<UnpoweredDevices> unpowered;
    long long switchCount() const { return static_cast<long long>(switches.size()); }
};
// Devices, most watts first, each onto the first switch with a free port and the budget left
// for it; a new switch when none has. A device is never split between switches.
SwitchPlan planSwitches(const std::vector<PoeLoad>& loads, const SwitchSpec& switchKind);

// What the totals buy, as the bill of materials lists it (and a quote prices it).
struct HardwareLines {
    long long disks = 0;
    double diskTB = 0;
    long long switches = 0;
    long long switchPorts = 0;
    long long switchUplinks = 0;
    double switchBudgetW = 0;
    PoeStandard switchStandard = PoeStandard::At;
    std::vector<std::pair<int, long long>> pcsByTier;  // tier in Mbps, PCs of that tier; lowest tier first
};

struct ProjectTotals {
    long long groups = 0;
    long long cameras = 0;
    double bitRate = 0;        // Mbps
    double bytesPerDay = 0;
    double neededBytes = 0;    // for the retention
    RecordingPlan recording;   // the PCs, each with its own array
    // The arrays of every PC together.
    long long disks = 0;
    double rawBytes = 0;
    double usableBytes = 0;
    double powerW = 0;         // every device with power data, PoE or not
    SwitchPlan poe;
    long long groupsWithoutData = 0;         // groups whose bit rate or power is unknown
    long long groupsWithDefaultRecording = 0; // groups whose recording settings were never set
    HardwareLines hardware;
};
ProjectTotals totalsOf(const Project& project, const std::vector<ProjectGroup>& groups);
StorageLayout storageLayoutOf(const Project& project);
SwitchSpec switchSpecOf(const Project& project);

// One line of the bill of materials: a model with the lens accessory chosen for it (empty: its
// own lens), and how many of them the groups hold.
struct BomLine {
    std::string modelNo;
    std::string productName;
    std::string productClass;
    std::string lensAccessory;       // the accessory's name
    std::string lensAccessoryModel;  // and its model number
    long long quantity = 0;
    bool inCatalogue = true;
};
inline constexpr const char* kLensAccessoryClass = "Lens accessory";
// Per model and accessory (by the accessory's model number), in the order the groups first
// name them.
std::vector<BomLine> billOfMaterials(const std::vector<ProjectGroup>& groups);
// Items per product class (the accessories as "Lens accessory"), in first-seen order.
std::vector<std::pair<std::string, long long>> classTotals(const std::vector<BomLine>& lines);

}  // namespace quellon
