/*
 * Turns stored numbers into RAID layouts and PoE standards and back, and a group's typed settings
 * into flat (item, Choice) rows and back. The two tables at the top drive the names, the picker
 * lists and the lookups. For the settings, the item arrays fix which rows are written and in which
 * order, while bandwidthField() and lensField() find the field behind each item, so one mapping
 * serves both directions. sameSettings() compares two groups through the same encoding. The checks
 * at the end return a message, or an empty text when the value is accepted.
 */
#include "projects/ProjectRecords.h"

#include <cmath>

#include "records/AppConstant.h"

namespace quellon {

namespace {

struct RaidEntry {
    RaidLevel level;
    const char* name;
};
// The picker shows this order, and raidName() falls back to the first entry, so "No redundancy"
// has to stay first.
constexpr RaidEntry kRaidLayouts[] = {
    {RaidLevel::None, "No redundancy"}, {RaidLevel::Raid1, "RAID 1"},   {RaidLevel::Raid5, "RAID 5"},
    {RaidLevel::Raid6, "RAID 6"},       {RaidLevel::Raid10, "RAID 10"},
};

struct PoeEntry {
    PoeStandard standard;
    const char* name;
    double limitW;
};
// Keep the limits ascending: poeStandardFor() takes the first entry that covers the watts.
// poeEntry() also relies on 802.3at being at index 1.
constexpr PoeEntry kPoeStandards[] = {
    {PoeStandard::Af, "802.3af", 12.95},
    {PoeStandard::At, "802.3at", 25.5},
    {PoeStandard::Bt3, "802.3bt type 3", 51},
    {PoeStandard::Bt4, "802.3bt type 4", 71.3},
};

// The reference points into the constant table, so it stays valid. A value outside the table gives
// the 802.3at entry.
const PoeEntry& poeEntry(PoeStandard standard) {
    for (const PoeEntry& entry : kPoeStandards)
        if (entry.standard == standard) return entry;
    return kPoeStandards[1];
}

// Where each kept item lives in a group's settings.
Choice* bandwidthField(GroupSettings& s, int item) {
    BandwidthAndStorageData& b = s.bandwidth;
    switch (item) {
        case DATA_TYPE: return &b.Type;
        case DATA_CATEGORY: return &b.Category;
        case DATA_CODECTYPE: return &b.Codec;
        case DATA_RESOLUTION: return &b.Resolution;
        case DATA_FRAMERATE: return &b.FrameRate;
        case DATA_VIDEO_QUALITY: return &b.VideoQuality;
        case DATA_CBR: return &b.CBR;
        case DATA_FIXED_QUALITY: return &b.FixedQuality;
        case DATA_USER_DEFINED: return &b.UserDefined;
        case DATA_RECORD_MODE: return &b.RecordMode;
        case RECORD_SCHEDULE_HOURS: return &s.schedule.HoursDay;
        case RECORD_SCHEDULE_DAYS: return &s.schedule.Days;
        case RECORD_MOTION_SECONDS: return &s.motion.Seconds;
        case RECORD_MOTION_TIMES: return &s.motion.TimesHour;
        case RECORD_MOTION_HOURS: return &s.motion.Hours;
        case RECORD_MOTION_DAYS: return &s.motion.Days;
        // Null lets decodeSettings() pass over an item it does not know.
        default: return nullptr;
    }
}

// encodeSettings() and decodeSettings() dereference the result unchecked, so each item in
// kLensItems needs a case here.
Choice* lensField(LensData& lens, int item) {
    switch (item) {
        case LENS_AVAILABLE_LENS: return &lens.Lens;
        case LENS_DISTANCE: return &lens.Distance;
        case LENS_HEIGHT: return &lens.Height;
        case LENS_WIDTH: return &lens.Width;
        case LENS_FOCAL_LENGTH: return &lens.FocalLength;
        case LENS_MOUNTING_HEIGHT: return &lens.MountingHeight;
        case LENS_TARGET_HEIGHT: return &lens.TargetHeight;
        case LENS_TILT: return &lens.Tilt;
        default: return nullptr;
    }
}

// A new setting needs both an entry here and a case in bandwidthField(): without the entry it is
// not stored, and without the case encodeSettings() dereferences null.
constexpr int kBandwidthItems[] = {DATA_TYPE,           DATA_CATEGORY,         DATA_CODECTYPE,        DATA_RESOLUTION,
                                   DATA_FRAMERATE,      DATA_VIDEO_QUALITY,    DATA_CBR,              DATA_FIXED_QUALITY,
                                   DATA_USER_DEFINED,   DATA_RECORD_MODE,      RECORD_SCHEDULE_HOURS, RECORD_SCHEDULE_DAYS,
                                   RECORD_MOTION_SECONDS, RECORD_MOTION_TIMES, RECORD_MOTION_HOURS,   RECORD_MOTION_DAYS};
constexpr int kLensItems[] = {LENS_AVAILABLE_LENS, LENS_DISTANCE,        LENS_HEIGHT,        LENS_WIDTH,
                              LENS_FOCAL_LENGTH,   LENS_MOUNTING_HEIGHT, LENS_TARGET_HEIGHT, LENS_TILT};

bool isLensItem(int item) {
    for (int lensItem : kLensItems)
        if (item == lensItem) return true;
    return false;
}

// Characters of a UTF-8 text (continuation bytes do not start one).
size_t characterCount(const std::string& text) {
    size_t count = 0;
    // Continuation bytes have the form 10xxxxxx. "é" is C3 A9: C3 masks to C0 and counts, A9 masks
    // to 80 and does not, which makes one character.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

std::string raidName(RaidLevel level) {
    for (const RaidEntry& entry : kRaidLayouts)
        if (entry.level == level) return entry.name;
    return kRaidLayouts[0].name;
}

// Matches the level's number, not its place in the table: 5 gives RAID 5, 7 gives nothing.
std::optional<RaidLevel> raidLevelOf(long long number) {
    for (const RaidEntry& entry : kRaidLayouts)
        if (static_cast<long long>(entry.level) == number) return entry.level;
    return std::nullopt;
}

Choices raidChoices() {
    Choices list;
    for (const RaidEntry& entry : kRaidLayouts) list.push_back(Choice{entry.name, static_cast<int>(entry.level)});
    return list;
}

std::string poeStandardName(PoeStandard standard) {
    const PoeEntry& entry = poeEntry(standard);
    return std::string(entry.name) + " (" + numberText(entry.limitW) + " W)";
}

std::optional<PoeStandard> poeStandardOf(long long number) {
    for (const PoeEntry& entry : kPoeStandards)
        if (static_cast<long long>(entry.standard) == number) return entry.standard;
    return std::nullopt;
}

double poeStandardLimitW(PoeStandard standard) { return poeEntry(standard).limitW; }

// The small tolerance keeps a sum that rounding pushed just over a limit in its class. 12.95 W
// gives 802.3af, 13 W gives 802.3at, 71.4 W gives nothing.
std::optional<PoeStandard> poeStandardFor(double watts) {
    for (const PoeEntry& entry : kPoeStandards)
        if (watts <= entry.limitW + 1e-9) return entry.standard;
    return std::nullopt;
}

Choices poeStandardChoices() {
    Choices list;
    for (const PoeEntry& entry : kPoeStandards)
        list.push_back(Choice{poeStandardName(entry.standard), static_cast<int>(entry.standard)});
    return list;
}

std::vector<std::pair<int, Choice>> encodeSettings(const GroupSettings& settings) {
    GroupSettings& s = const_cast<GroupSettings&>(settings);  // the fields are only read
    std::vector<std::pair<int, Choice>> rows;
    for (int item : kBandwidthItems) rows.emplace_back(item, *bandwidthField(s, item));
    // Groups without lens settings write 16 rows, those with them 24.
    if (s.lens)
        for (int item : kLensItems) rows.emplace_back(item, *lensField(*s.lens, item));
    return rows;
}

// Fields without a row keep the value they had in settings, and a repeated item takes its last
// row. The first lens item creates the lens settings, so their presence needs no flag of its own.
void decodeSettings(const std::vector<std::pair<int, Choice>>& rows, GroupSettings& settings) {
    bool mounted = false;
    for (const auto& [item, choice] : rows) {
        if (isLensItem(item)) {
            if (!settings.lens) settings.lens.emplace();
            *lensField(*settings.lens, item) = choice;
            mounted = mounted || item == LENS_MOUNTING_HEIGHT;
        } else if (Choice* field = bandwidthField(settings, item)) {
            *field = choice;
        }
    }
    // A lens group kept before the mounting was: at the target height with no tilt, the picture
    // it had.
    if (settings.lens && !mounted) {
        // Done after the loop, when TargetHeight has its stored value whatever the row order. A
        // target height of 1.5 without a mounting row gives a mounting height of 1.5.
        settings.lens->MountingHeight = settings.lens->TargetHeight;
        settings.lens->Tilt = Choice{"0", 0};
    }
}

// Compares the shown name as well as the value of each item. When only one side has lens settings
// the sizes differ, 16 against 24, and the groups are different.
bool sameSettings(const GroupSettings& a, const GroupSettings& b) {
    const auto left = encodeSettings(a), right = encodeSettings(b);
    if (left.size() != right.size()) return false;
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i].first != right[i].first || left[i].second.name != right[i].second.name ||
            !sameValue(left[i].second.value, right[i].second.value))
            return false;
    return true;
}

std::string trimmedName(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const size_t last = name.find_last_not_of(" \t\r\n");
    // For "  Site A " first is 2 and last is 7, so 6 characters are kept. The blank inside the
    // name stays.
    return name.substr(first, last - first + 1);
}

std::string projectNameProblem(const std::string& name) {
    const std::string trimmed = trimmedName(name);
    if (trimmed.empty()) return "Please enter a project name";
    // The limit counts characters, not bytes, so 100 accented letters pass although they take more
    // than 100 bytes.
    if (characterCount(trimmed) > kProjectNameLimit) return "A project name has at most 100 characters";
    return "";
}

std::string quantityProblem(const std::string& typed) {
    std::optional<ParsedNumber> number = parseDecimal(typed);
    if (!number) return "The quantity must be a number";
    // Tested before the whole-number rule, so 0.5 is refused as too small, while 2.5 differs from
    // its floor 2 and is refused as not whole.
    if (number->real < 1) return "The quantity must be at least 1";
    if (number->real != std::floor(number->real)) return "The quantity must be a whole number";
    return "";
}

}  // namespace quellon
