// The totals of a project against figures worked by hand from the rules of docs/projects.md.

#include <cmath>

#include "projects/ProjectFixture.h"

namespace quellon {
namespace {

class ProjectTotalsTest : public test::ProjectFixture {};

// The worked example of docs/projects.md: eight domes on H.264 at 4 Mbps recording all day,
// four bullets on MJPEG "Good" at 15 fps recording motion, one PTZ on MPEG4 at a user-defined
// 6 Mbps for 12 hours; 30 days on RAID 5 of 4 TB disks with one spare, 8-port 120 W switches.
TEST_F(ProjectTotalsTest, TheWorkedExampleGivesTheHandWorkedFigures) {
    const long long id = makeProject("Harbour depot", sampleGroups());
    std::optional<ProjectView> view = projects.view(id);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->groups.size(), 3u);

    struct GroupCase {
        const char* model;
        double mbps, gbPerDay, watts;
    } groups[] = {
        {"D-100", 32, 337.5, 52},           // 8 x 4; 8 x 4*3600*24/8 MB; 8 x 6.5
        {"B-200", 33, 8.701171875, 51.8},   // 4 x 16.5*(15/30); 4 x 8.25*30*6*12/8 MB; 4 x 12.95
        {"P-300", 6, 31.640625, 60},        // 6*3600*12/8 MB
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(groups[i].model);
        const ProjectGroup& g = view->groups[i];
        EXPECT_EQ(g.modelNo, groups[i].model);
        EXPECT_DOUBLE_EQ(*groupBitRate(g), groups[i].mbps);
        EXPECT_DOUBLE_EQ(*groupGigabytesPerDay(g), groups[i].gbPerDay);
        EXPECT_DOUBLE_EQ(*groupWatts(g), groups[i].watts);
    }

    const ProjectTotals& t = view->totals;
    EXPECT_EQ(t.cameras, 13);
    EXPECT_DOUBLE_EQ(t.bitRate, 71);
    EXPECT_DOUBLE_EQ(t.gigabytesPerDay, 377.841796875);
    EXPECT_NEAR(t.storage.neededTB, 11.0696, 1e-4);  // 377.84 GB x 30 / 1024
    EXPECT_EQ(t.storage.dataDisks, 3);
    EXPECT_EQ(t.storage.arrayDisks, 4);
    EXPECT_EQ(t.storage.disks, 5);
    EXPECT_DOUBLE_EQ(t.storage.rawTB, 20);
    EXPECT_DOUBLE_EQ(t.storage.usableTB, 12);
    EXPECT_DOUBLE_EQ(t.powerW, 163.8);
    EXPECT_EQ(t.poe.poeDevices, 12);  // the PTZ is not powered by PoE
    EXPECT_NEAR(t.poe.poeWatts, 103.8, 1e-9);
    EXPECT_EQ(t.poe.byPorts, 2);
    EXPECT_EQ(t.poe.byBudget, 1);
    EXPECT_EQ(t.poe.switches, 2);
    EXPECT_EQ(t.recordingPcs, 1);
    EXPECT_EQ(t.recordingTier, 100);
    EXPECT_EQ(t.groupsWithoutData, 0);
}

// The bandwidth calculator and a group agree: the group's figures are the calculator's for the
// same settings and quantity.
TEST_F(ProjectTotalsTest, AGroupAgreesWithTheBandwidthCalculator) {
    ProjectGroup bullets = sampleGroups()[1];
    calc.BandwidthAndStorageData = bullets.settings.bandwidth;
    calc.BandwidthAndStorageData.Quantity = {"4", 4};
    calc.MotionMode = bullets.settings.motion;
    calc.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
    const ResultRecord& r = std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_BANDWIDTH_AND_STORAGE));
    bullets.figures = figuresOf(db, bullets);
    EXPECT_EQ(r.value("Bandwidth").text(), numberText(roundHalfUp(*groupBitRate(bullets), 2)) + " Mbps");
    EXPECT_EQ(r.value("Storage").text(), numberText(roundHalfUp(*groupGigabytesPerDay(bullets), 2)) + " GB");
}

TEST_F(ProjectTotalsTest, RaidLayoutsTakeTheirDisks) {
    struct Case {
        const char* what;
        double neededTB;
        RaidLevel raid;
        double diskTB;
        long long spares;
        long long dataDisks, arrayDisks, disks;
        double rawTB, usableTB;
    } cases[] = {
        {"RAID 5 with a spare", 11.07, RaidLevel::Raid5, 4, 1, 3, 4, 5, 20, 12},
        {"RAID 6 with two spares", 11.07, RaidLevel::Raid6, 4, 2, 3, 5, 7, 28, 12},
        {"RAID 5 of one disk's worth takes three", 1, RaidLevel::Raid5, 4, 0, 1, 3, 3, 12, 8},
        {"RAID 6 of one disk's worth takes four", 1, RaidLevel::Raid6, 4, 1, 1, 4, 5, 20, 8},
        {"RAID 1 mirrors every disk", 9, RaidLevel::Raid1, 4, 0, 3, 6, 6, 24, 12},
        {"RAID 10 takes two pairs at least", 1, RaidLevel::Raid10, 4, 0, 1, 4, 4, 16, 8},
        {"an exact fit takes no extra disk", 8, RaidLevel::None, 4, 0, 2, 2, 2, 8, 8},
        {"nothing recorded: no array and no spares", 0, RaidLevel::Raid6, 4, 2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoragePlan plan = planStorage(c.neededTB, c.raid, c.diskTB, c.spares);
        EXPECT_EQ(plan.dataDisks, c.dataDisks);
        EXPECT_EQ(plan.arrayDisks, c.arrayDisks);
        EXPECT_EQ(plan.disks, c.disks);
        EXPECT_DOUBLE_EQ(plan.rawTB, c.rawTB);
        EXPECT_DOUBLE_EQ(plan.usableTB, c.usableTB);
    }
}

TEST_F(ProjectTotalsTest, SwitchesCoverBothPortsAndBudget) {
    struct Case {
        const char* what;
        long long devices;
        double watts;
        long long ports;
        double budget;
        long long byPorts, byBudget, switches;
    } cases[] = {
        {"the budget needs more switches than the ports", 6, 6 * 25.5, 8, 120, 1, 2, 2},
        {"the ports need more switches than the budget", 12, 103.8, 8, 120, 2, 1, 2},
        {"an exact fit of both", 16, 240, 8, 120, 2, 2, 2},
        {"no PoE device", 0, 0, 8, 120, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchPlan plan = planSwitches(c.devices, c.watts, c.ports, c.budget);
        EXPECT_EQ(plan.byPorts, c.byPorts);
        EXPECT_EQ(plan.byBudget, c.byBudget);
        EXPECT_EQ(plan.switches, c.switches);
    }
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
    EXPECT_EQ(t.poe.byPorts, 1);
    EXPECT_EQ(t.poe.byBudget, 2);
    EXPECT_EQ(t.poe.switches, 2);
}

}  // namespace
}  // namespace quellon
