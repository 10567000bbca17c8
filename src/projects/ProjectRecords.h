#pragma once
// A project: a whole site planned as groups of cameras of the catalogue, with the site's storage
// layout and PoE switch; and the checks its fields pass before they are stored.

#include <optional>
#include <string>
#include <vector>

#include "records/CalculatorRecords.h"

namespace quellon {

// How the recording disks are laid out: the number is the RAID level (0: no redundancy).
enum class RaidLevel { None = 0, Raid1 = 1, Raid5 = 5, Raid6 = 6, Raid10 = 10 };
// "No redundancy", "RAID 1", ...; and back from the level's number (nothing for another).
std::string raidName(RaidLevel level);
std::optional<RaidLevel> raidLevelOf(long long number);
// The layouts in the order a picker offers them (name, level number).
Choices raidChoices();

// The PoE standards by the most a port gives at the device: 802.3af up to 12.95 W, 802.3at up
// to 25.5 W, 802.3bt type 3 up to 51 W and type 4 up to 71.3 W. A switch is described by the
// highest its ports give; a device needs the lowest that covers its watts.
enum class PoeStandard { Af = 1, At = 2, Bt3 = 3, Bt4 = 4 };
std::string poeStandardName(PoeStandard standard);  // "802.3at (25.5 W)"
std::optional<PoeStandard> poeStandardOf(long long number);
double poeStandardLimitW(PoeStandard standard);
// The lowest standard whose port powers `watts`; nothing above 71.3 W.
std::optional<PoeStandard> poeStandardFor(double watts);
Choices poeStandardChoices();

struct Project {
    long long id = 0;
    std::string name;
    std::string customer;
    std::string site;
    std::string preparedBy;
    std::string notes;
    long long created = 0;  // Unix seconds
    long long changed = 0;
    long long retentionDays = 30;
    RaidLevel raid = RaidLevel::None;
    double diskTB = 4;
    long long hotSpares = 0;
    long long switchPorts = 8;
    double switchBudgetW = 120;
    // The share of each disk recordings may fill, in percent: the rest stays free for the file
    // system and for the recorder's own overwriting.
    double fillPercent = 90;
    long long uplinkPorts = 1;  // ports of each switch kept for uplinks, not for devices
    PoeStandard switchStandard = PoeStandard::At;
};

// What the calculators know of one group: the bandwidth-and-storage settings (the record's
// quantity is not used: the group's own quantity counts) and, when the group came with them,
// the lens settings.
struct GroupSettings {
    BandwidthAndStorageData bandwidth;
    ScheduleMode schedule;
    MotionMode motion;
    std::optional<LensData> lens;
};

// PoE of a model as the power result gives it.
enum class PoeSupport { Unknown = 0, Yes = 1, No = 2 };

// One camera's figures, computed by the calculators from the group's settings. Stored with the
// group, so that a model the catalogue no longer has keeps the figures it had.
struct GroupFigures {
    std::optional<double> bitRate;         // Mbps
    std::optional<double> megabytesPerDay; // MB recorded in one day
    std::optional<double> maxW;            // W
    PoeSupport poe = PoeSupport::Unknown;
};

struct ProjectGroup {
    long long id = 0;
    long long projectId = 0;
    std::string modelNo;
    std::string productName;
    std::string productClass;  // "Network Camera", "Video Server"
    long long quantity = 1;
    GroupSettings settings;
    GroupFigures figures;
    bool inCatalogue = true;  // false: a catalogue update removed the model
    // False while the recording settings are the bandwidth calculator's starting ones (a group
    // made from a power or lens result): its storage is a guess until they are set.
    bool recordingSet = true;
};

// The setting rows a group keeps, as (item type, Choice): the same item types the calculator
// screens edit. encode gives them in a fixed order, decode applies them to a group's settings
// (unknown items are ignored).
std::vector<std::pair<int, Choice>> encodeSettings(const GroupSettings& settings);
void decodeSettings(const std::vector<std::pair<int, Choice>>& rows, GroupSettings& settings);
// Two groups of the same model with the same settings are one group.
bool sameSettings(const GroupSettings& a, const GroupSettings& b);

// The message that refuses a value, or empty when it is accepted: a project name of 1 to 100
// characters (blanks around it do not count), a whole quantity of at least 1, and the project's
// numbers (whole days and counts, sizes above 0).
constexpr size_t kProjectNameLimit = 100;
std::string projectNameProblem(const std::string& name);
std::string quantityProblem(const std::string& typed);
// A name without the blanks around it.
std::string trimmedName(const std::string& name);

}  // namespace quellon
