// The totals of a project against figures worked by hand from the rules of docs/projects.md.

#include <cmath>

#include "projects/ProjectFixture.h"
#include "projects/ProjectTables.h"

namespace quellon {
namespace {

class ProjectTotalsTest : public test::ProjectFixture {};

// The worked example of docs/projects.md: eight domes on H.264 at 4 Mbps recording all day,
// four bullets on MJPEG "Good" at 15 fps recording motion, one PTZ on MPEG4 at a user-defined
// 6 Mbps for 12 hours; 30 days on RAID 5 of 4 TB disks filled to 90 % with one spare, 8-port
// 120 W 802.3at switches with one uplink.
TEST_F(ProjectTotalsTest, TheWorkedExampleGivesTheHandWorkedFigures) {
    const long long id = makeProject("Harbour depot", sampleGroups());
    std::optional<ProjectView> view = projects.view(id);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->groups.size(), 3u);

    struct GroupCase {
        const char* model;
        double mbps, gbPerDay, watts;
        const char* row;  // the group's row on the project screen
    } groups[] = {
        {"D-100", 32, 345.6, 52, "8 cameras · 32 Mbps · 345.6 GB/day · 52 W"},  // 8 x 4; 8 x 4*3600*24/8 MB of 10^6 bytes; 8 x 6.5
        {"B-200", 33, 8.91, 51.8, "4 cameras · 33 Mbps · 8.9 GB/day · 51.8 W"},  // 4 x 16.5*(15/30); 4 x 8.25*30*6*12/8 MB; 4 x 12.95
        {"P-300", 6, 32.4, 60, "1 camera · 6 Mbps · 32.4 GB/day · 60 W"},        // 6*3600*12/8 MB
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(groups[i].model);
        const ProjectGroup& g = view->groups[i];
        EXPECT_EQ(g.modelNo, groups[i].model);
        EXPECT_DOUBLE_EQ(*groupBitRate(g), groups[i].mbps);
        EXPECT_NEAR(*groupGigabytesPerDay(g), groups[i].gbPerDay, 1e-9);
        EXPECT_DOUBLE_EQ(*groupWatts(g), groups[i].watts);
        EXPECT_EQ(groupSummary(g), groups[i].row);
    }

    const ProjectTotals& t = view->totals;
    EXPECT_EQ(t.cameras, 13);
    EXPECT_DOUBLE_EQ(t.bitRate, 71);
    EXPECT_NEAR(t.bytesPerDay, 386.91e9, 1);
    EXPECT_NEAR(t.neededBytes, 11.6073e12, 1);  // 386.91 GB x 30
    ASSERT_EQ(t.recording.pcs.size(), 1u);
    const RecordingPc& pc = t.recording.pcs.front();
    EXPECT_EQ(pc.cameras, 13);
    EXPECT_EQ(pc.tier, 100);
    EXPECT_EQ(pc.storage.dataDisks, 4);  // 11.61 TB on 3.6 TB (90 % of 4 TB) a disk
    EXPECT_EQ(pc.storage.arrayDisks, 5);
    EXPECT_EQ(t.disks, 6);
    EXPECT_DOUBLE_EQ(t.rawBytes, 24e12);
    EXPECT_DOUBLE_EQ(t.usableBytes, 16e12);
    EXPECT_DOUBLE_EQ(t.powerW, 163.8);
    EXPECT_EQ(t.poe.poeDevices, 12);  // the PTZ is not powered by PoE
    EXPECT_NEAR(t.poe.poeWatts, 103.8, 1e-9);
    ASSERT_EQ(t.poe.switchCount(), 2);  // 7 device ports a switch
    EXPECT_EQ(t.poe.switches[0].devices, 7);
    EXPECT_EQ(t.poe.switches[1].devices, 5);
    EXPECT_TRUE(t.poe.unpowered.empty());
    EXPECT_EQ(t.groupsWithoutData, 0);

    const HardwareLines& h = t.hardware;
    EXPECT_EQ(h.disks, 6);
    EXPECT_DOUBLE_EQ(h.diskTB, 4);
    EXPECT_EQ(h.switches, 2);
    EXPECT_EQ(h.switchPorts, 8);
    EXPECT_EQ(h.switchUplinks, 1);
    EXPECT_EQ(h.pcsByTier, (std::vector<std::pair<int, long long>>{{100, 1}}));
}

// The bandwidth calculator and a group agree on the bytes: the calculator's GB are 1024 of its
// MB of 10^6 bytes each.
// A group row's figures: one decimal, thousands grouped by commas (the issue's own example row
// reads "1,875.4 GB/day"), the sign kept outside the grouping.
TEST(GroupedFigure, RoundsToOneDecimalAndGroupsThousands) {
    const std::pair<double, const char*> cases[] = {
        {1875.44, "1,875.4"}, {360, "360"}, {999.96, "1,000"}, {1234567.8, "1,234,567.8"}, {-1234.5, "-1,234.5"},
        {153.9, "153.9"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(groupedFigure(value), text) << value;
}

TEST_F(ProjectTotalsTest, AGroupAgreesWithTheBandwidthCalculator) {
    ProjectGroup bullets = sampleGroups()[1];
    calc.BandwidthAndStorageData = bullets.settings.bandwidth;
    calc.BandwidthAndStorageData.Quantity = {"4", 4};
    calc.MotionMode = bullets.settings.motion;
    calc.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
    const ResultRecord& r = std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_BANDWIDTH_AND_STORAGE));
    bullets.figures = figuresOf(db, bullets);
    EXPECT_EQ(r.value("Bandwidth").text(), numberText(roundHalfUp(*groupBitRate(bullets), 2)) + " Mbps");
    EXPECT_EQ(r.value("Storage").text(),
              numberText(roundHalfUp(*groupBytesPerDay(bullets) / kBytesPerMegabyte / 1024, 2)) + " GB");
}

// Arrays as they are built, worked by hand in docs/projects.md. The old rules divided 1024-step
// "TB" by the disk size, filled disks to 100 %, took RAID 1 as many mirrored pairs and added
// spares to any layout.
TEST_F(ProjectTotalsTest, ArraysAreBuiltAsEachLevelAllows) {
    struct Case {
        const char* what;
        double neededTB;  // decimal
        RaidLevel raid;
        double diskTB, fill;
        long long spares;
        long long dataDisks, arrayDisks, disks;
        double usableTB;
        bool fits, sparesDropped, large;
    } cases[] = {
        {"115.2 TB on 6 TB disks full to the brim", 115.2, RaidLevel::None, 6, 100, 0, 20, 20, 20, 120, true, false, true},
        {"the same filled to 90 %", 115.2, RaidLevel::None, 6, 90, 0, 22, 22, 22, 132, true, false, true},
        {"RAID 1 of one disk's recordings is one pair", 3, RaidLevel::Raid1, 4, 90, 1, 1, 2, 3, 4, true, false, false},
        {"RAID 1 of three disks' recordings does not fit", 9, RaidLevel::Raid1, 4, 90, 0, 3, 2, 2, 4, false, false, false},
        {"RAID 5 takes three disks at least", 1, RaidLevel::Raid5, 4, 90, 0, 1, 3, 3, 8, true, false, false},
        {"RAID 6 takes four disks at least", 1, RaidLevel::Raid6, 4, 90, 1, 1, 4, 5, 8, true, false, false},
        {"RAID 10 takes two pairs at least", 1, RaidLevel::Raid10, 4, 90, 0, 1, 4, 4, 8, true, false, false},
        {"RAID 10 of three disks' recordings takes three pairs", 10, RaidLevel::Raid10, 4, 90, 0, 3, 6, 6, 12, true, false, false},
        {"spares without redundancy are not counted", 8, RaidLevel::None, 4, 100, 2, 2, 2, 2, 8, true, true, false},
        {"an array past sixteen disks is noted", 54, RaidLevel::Raid6, 4, 90, 0, 15, 17, 17, 60, true, false, true},
        {"nothing recorded: no array and no spares", 0, RaidLevel::Raid6, 4, 90, 2, 0, 0, 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoragePlan plan = planStorage(c.neededTB * kBytesPerTerabyte, {c.raid, c.diskTB, c.spares, c.fill});
        EXPECT_EQ(plan.dataDisks, c.dataDisks);
        EXPECT_EQ(plan.arrayDisks, c.arrayDisks);
        EXPECT_EQ(plan.disks, c.disks);
        EXPECT_DOUBLE_EQ(plan.rawBytes, static_cast<double>(c.disks) * c.diskTB * kBytesPerTerabyte);
        EXPECT_DOUBLE_EQ(plan.usableBytes, c.usableTB * kBytesPerTerabyte);
        EXPECT_EQ(plan.fits, c.fits);
        EXPECT_EQ(plan.sparesDropped, c.sparesDropped);
        EXPECT_EQ(plan.largeArray, c.large);
    }
    EXPECT_EQ(planStorage(9 * kBytesPerTerabyte, {RaidLevel::Raid1, 4, 0, 90}).raid10Disks, 6);
}

// Each recording PC records whole cameras and has its own array.
TEST_F(ProjectTotalsTest, CamerasAreSharedOutOverRecordingPcs) {
    const StorageLayout raid5{RaidLevel::Raid5, 4, 0, 90};
    struct Case {
        const char* what;
        std::vector<CameraLoad> loads;
        std::vector<long long> cameras;  // per PC
        std::vector<int> tiers;
        std::vector<long long> disks;
        long long overTier;
    } cases[] = {
        // 35 x 10 Mbps: 18 and 17 cameras, 180 and 170 Mbps; 7 days of 108 GB a camera a day:
        // 13.61 and 12.85 TB, 4 data disks each, RAID 5: 5 disks each (one array: 9 disks).
        {"350 Mbps take two PCs at tier 200", {{10, 108e9, 35}}, {18, 17}, {200, 200}, {5, 5}, 0},
        // 480 Mbps would fit two PCs, but three whole cameras of 160 do not share out onto two.
        {"whole cameras take a PC more", {{160, 1e12 / 7, 3}}, {1, 1, 1}, {200, 200, 200}, {3, 3, 3}, 0},
        {"a camera past the highest tier has its own PC", {{400, 1e12 / 7, 1}, {10, 0, 2}}, {1, 2}, {300, 100}, {3, 0}, 1},
        {"no bit rate: no PC", {{0, 0, 4}}, {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingPlan plan = planRecording(c.loads, 7, raid5);
        ASSERT_EQ(plan.pcs.size(), c.cameras.size());
        for (size_t i = 0; i < plan.pcs.size(); ++i) {
            EXPECT_EQ(plan.pcs[i].cameras, c.cameras[i]) << "PC " << i + 1;
            EXPECT_EQ(plan.pcs[i].tier, c.tiers[i]) << "PC " << i + 1;
            EXPECT_EQ(plan.pcs[i].storage.disks, c.disks[i]) << "PC " << i + 1;
        }
        EXPECT_EQ(plan.camerasOverTier, c.overTier);
    }
}

// Switches as they are built: a device is never split, ports are kept for the uplinks, and a
// device the switch's ports cannot power is listed instead of counted.
TEST_F(ProjectTotalsTest, DevicesArePackedOntoSwitches) {
    const SwitchSpec at{8, 1, 120, PoeStandard::At};
    struct Case {
        const char* what;
        std::vector<PoeLoad> loads;
        SwitchSpec switchKind;
        std::vector<long long> devices;  // per switch
        long long unpowered;
    } cases[] = {
        // 210 W over 120 W budgets was two switches; a 70 W device left over 50 W needs a third.
        {"three 70 W devices on 120 W switches", {{"Q-1", "Heated PTZ", 70, 3}}, {8, 1, 120, PoeStandard::Bt4}, {1, 1, 1}, 0},
        {"eight devices on an 8-port switch with an uplink", {{"D-100", "Dome", 6.5, 8}}, at, {7, 1}, 0},
        {"no uplink kept", {{"D-100", "Dome", 6.5, 8}}, {8, 0, 120, PoeStandard::At}, {8}, 0},
        // Most watts first: 4 x 25.5 = 102 W; the 19.8 W camera is past the 18 W left and opens a
        // second switch; the two 6.5 W domes still fit the first.
        {"a device over the budget's remainder", {{"D-100", "Dome", 6.5, 2}, {"S-1", "Speed dome", 25.5, 4}, {"B-1", "Bullet", 19.8, 1}}, at, {6, 1}, 0},
        {"a 19.8 W camera on an 802.3af switch", {{"B-1", "Bullet", 19.8, 2}, {"D-100", "Dome", 6.5, 1}}, {8, 1, 120, PoeStandard::Af}, {1}, 2},
        {"a device past its switch's whole budget", {{"Q-1", "Heated PTZ", 70, 1}}, {8, 1, 60, PoeStandard::Bt4}, {}, 1},
        {"a device past every PoE standard", {{"X-1", "Heater", 90, 1}}, {8, 1, 1000, PoeStandard::Bt4}, {}, 1},
        {"no PoE device", {}, at, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SwitchPlan plan = planSwitches(c.loads, c.switchKind);
        ASSERT_EQ(plan.switches.size(), c.devices.size());
        for (size_t i = 0; i < plan.switches.size(); ++i) {
            EXPECT_EQ(plan.switches[i].devices, c.devices[i]) << "switch " << i + 1;
            EXPECT_LE(plan.switches[i].watts, c.switchKind.budgetW + 1e-9) << "switch " << i + 1;
        }
        long long unpowered = 0;
        for (const UnpoweredDevices& d : plan.unpowered) unpowered += d.quantity;
        EXPECT_EQ(unpowered, c.unpowered);
    }
    const SwitchPlan af = planSwitches({{"B-1", "Bullet", 19.8, 2}}, {8, 1, 120, PoeStandard::Af});
    ASSERT_EQ(af.unpowered.size(), 1u);
    EXPECT_EQ(af.unpowered.front().needs, PoeStandard::At);
}

TEST_F(ProjectTotalsTest, APoeClassIsTheLowestThatPowersTheDevice) {
    struct Case {
        double watts;
        std::optional<PoeStandard> standard;
    } cases[] = {{12.95, PoeStandard::Af}, {13, PoeStandard::At},   {25.5, PoeStandard::At},
                 {25.6, PoeStandard::Bt3}, {51, PoeStandard::Bt3},  {71.3, PoeStandard::Bt4},
                 {71.4, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(poeStandardFor(c.watts), c.standard) << c.watts;
}

// Six 25.5 W PTZs fill one 8-port switch's ports but twice its budget.
TEST_F(ProjectTotalsTest, AProjectWhosePoeBudgetNeedsMoreSwitchesThanItsPorts) {
    product("H-400", "Heater PTZ", 7);
    video("H-400", 23, 204, 300);
    sql("INSERT INTO ProductPower (ModelNO, DC, AC, PoE, MaxW) VALUES ('H-400', 0, 0, 'true', 25.5)");
    ProjectGroup heaters = group("H-400", "Heater PTZ", 6);
    const long long id = makeProject("Cold store", {heaters});
    const ProjectTotals t = projects.view(id)->totals;
    EXPECT_DOUBLE_EQ(t.poe.poeWatts, 153);
    ASSERT_EQ(t.poe.switchCount(), 2);
    EXPECT_EQ(t.poe.switches[0].devices, 4);  // 102 W; a fifth would be 127.5 W
}

// What the totals buy, as the bill of materials lists it: the worked example's disks, switches
// and PC, and two PCs at the tier of each one's share (350 Mbps: 175 each, tier 200).
TEST_F(ProjectTotalsTest, TheBillOfMaterialsListsWhatTheTotalsBuy) {
    const long long id = makeProject("Harbour depot", sampleGroups());
    std::optional<ProjectView> view = projects.view(id);
    ASSERT_TRUE(view);
    auto flat = [](const std::vector<HardwareSection>& sections) {
        std::vector<std::string> lines;
        for (const HardwareSection& section : sections)
            for (const HardwareLine& line : section.lines)
                lines.push_back(section.heading + ": " + std::to_string(line.quantity) + " × " + line.item + " | " +
                                line.detail);
        return lines;
    };
    EXPECT_EQ(flat(hardwareSections(view->project, view->totals)),
              (std::vector<std::string>{"Disks: 6 × Disk, 4 TB | RAID 5: one array, 1 hot spare",
                                        "PoE switches: 2 × PoE switch, 8 ports | 120 W, 802.3at (25.5 W), 1 uplink port",
                                        "Recording PCs: 1 × Recording PC, tier 100 Mbps | "}));

    // 35 cameras of 10 Mbps recording 108 GB a day each, for 30 days: 18 and 17 cameras, 58.32
    // and 55.08 TB, 17 and 16 data disks at 3.6 TB, RAID 5 with a spare: 19 and 18 disks.
    ProjectGroup tens = sampleGroups()[0];
    tens.quantity = 35;
    tens.figures.bitRate = 10;
    tens.figures.megabytesPerDay = 108000;
    const Project& p = view->project;
    const ProjectTotals t = totalsOf(p, {tens});
    EXPECT_EQ(t.hardware.pcsByTier, (std::vector<std::pair<int, long long>>{{200, 2}}));
    EXPECT_EQ(flat(hardwareSections(p, t)).back(), "Recording PCs: 2 × Recording PC, tier 200 Mbps | ");
    EXPECT_EQ(flat(hardwareSections(p, t)).front(),
              "Disks: 37 × Disk, 4 TB | RAID 5: 2 arrays, one per recording PC, 1 hot spare each");
}

// The bill of materials counts a model per lens accessory, told by the accessory's model
// number: the model on its own lens and the model with an accessory are two lines.
TEST_F(ProjectTotalsTest, TheSameModelWithItsOwnLensAndWithAnAccessoryAreTwoLines) {
    std::vector<ProjectGroup> groups = sampleGroups();
    groups.resize(1);                               // 8 domes on their own lens
    groups.push_back(groups[0]);                    // 3 with the accessory L-8
    groups[1].quantity = 3;
    groups[1].settings.lens = LensData{};
    groups[1].settings.lens->Lens = {"Tele lens", "L-8"};
    groups.push_back(groups[1]);                    // 2 more with it, at another distance
    groups[2].quantity = 2;
    groups[2].settings.lens->Distance = {"30", 30};
    groups.push_back(groups[0]);                    // 1 with a lens of the model's own (value 0)
    groups[3].quantity = 1;
    groups[3].settings.lens = LensData{};
    const std::vector<BomLine> bom = billOfMaterials(groups);
    ASSERT_EQ(bom.size(), 2u);
    EXPECT_EQ(bom[0].quantity, 9);
    EXPECT_EQ(accessoryText(bom[0]), "-");
    EXPECT_EQ(bom[1].quantity, 5);
    EXPECT_EQ(accessoryText(bom[1]), "Tele lens (L-8)");
    const auto classes = classTotals(bom);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0], (std::pair<std::string, long long>{"Network Camera", 14}));
    EXPECT_EQ(classes[1], (std::pair<std::string, long long>{kLensAccessoryClass, 5}));
}

// Two models of one name: the project knows the name does not tell them apart, from the
// catalogue or from its own groups.
TEST_F(ProjectTotalsTest, NamesSharedByModelsAreKnown) {
    camera("D-101", "Car park dome", 74);
    const long long id = makeProject("Harbour depot", sampleGroups());
    EXPECT_EQ(projects.view(id)->sharedNames, (std::set<std::string>{"Car park dome"}));
    ProjectGroup ptz = sampleGroups()[2];
    ptz.modelNo = "P-301";  // not in the catalogue, under the PTZ's name
    ASSERT_TRUE(projects.addGroup(id, ptz).ok());
    EXPECT_EQ(projects.view(id)->sharedNames, (std::set<std::string>{"Car park dome", "Gate PTZ"}));
    EXPECT_EQ(distinctName("Gate PTZ", "P-301", projects.view(id)->sharedNames), "Gate PTZ (P-301)");
    EXPECT_EQ(distinctName("Fence bullet", "B-200", projects.view(id)->sharedNames), "Fence bullet");
}

}  // namespace
}  // namespace quellon
