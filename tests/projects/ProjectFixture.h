#pragma once
// A small catalogue for projects: three cameras of the worked example of docs/projects.md (a
// dome, a bullet and a PTZ) with their video choices and power rows, and groups built with the
// calculators' settings records.

#include <gtest/gtest.h>

#include "calculators/CalculatorFixture.h"
#include "projects/ProjectDataController.h"
#include "records/AppConstant.h"

namespace quellon::test {

class ProjectFixture : public CalculatorFixture {
protected:
    ProjectDataController& projects = *app->ProjectDataController;

    void SetUp() override {
        CalculatorFixture::SetUp();
        commonAttributes();
        camera("D-100", "Car park dome", 74);
        camera("B-200", "Fence bullet", 75);
        camera("P-300", "Gate PTZ", 74);
        video("D-100", 23, 204, 300);
        video("B-200", 24, 201, 301);
        video("P-300", 26, 201, 300);
        sql("INSERT INTO ProductPower (ModelNO, DC, AC, PoE, MaxW) VALUES "
            "('D-100', 12, 0, 'true', 6.5), ('B-200', 12, 0, 'true', 12.95), ('P-300', 0, 24, 'false', 60)");
    }

    // A group of `model` with the given video quality and record mode settings.
    static ProjectGroup group(const char* model, const char* name, long long quantity) {
        ProjectGroup g;
        g.modelNo = model;
        g.productName = name;
        g.productClass = "Network Camera";
        g.quantity = quantity;
        g.settings.bandwidth.Model = Choice{name, model};
        return g;
    }

    // The three groups of the worked example.
    static std::vector<ProjectGroup> sampleGroups() {
        ProjectGroup domes = group("D-100", "Car park dome", 8);  // H.264 at 4 Mbps, 24 h a day
        BandwidthAndStorageData& d = domes.settings.bandwidth;
        d.Codec = {"H.264", 23};
        d.Resolution = {"1280x1024", 204};
        d.FrameRate = {"30", 300};
        d.VideoQuality = {"Constant bit rate", 1};
        d.CBR = {"4M", 4};
        domes.settings.schedule.HoursDay = {"24", 24};
        domes.settings.schedule.Days = {"7", 7};  // the retention counts the days instead

        ProjectGroup bullets = group("B-200", "Fence bullet", 4);  // MJPEG "Good" at 15 fps, motion
        BandwidthAndStorageData& b = bullets.settings.bandwidth;
        b.Codec = {"MJPEG", 24};
        b.Resolution = {"704x480", 201};
        b.FrameRate = {"15", 301};
        b.VideoQuality = {"Fixed quality", 2};
        b.FixedQuality = {"Good", 3};
        b.RecordMode = {"Motion", 2};
        bullets.settings.motion = {{"30", 30}, {"6", 6}, {"12", 12}, {"1", 1}};

        ProjectGroup ptz = group("P-300", "Gate PTZ", 1);  // MPEG4 user defined 6 Mbps, 12 h a day
        BandwidthAndStorageData& p = ptz.settings.bandwidth;
        p.Codec = {"MPEG4", 26};
        p.Resolution = {"704x480", 201};
        p.FrameRate = {"30", 300};
        p.VideoQuality = {"User defined", 3};
        p.UserDefined = {"6", 6};
        ptz.settings.schedule.HoursDay = {"12", 12};
        return {domes, bullets, ptz};
    }

    // A project with the example's storage and switch, holding the given groups.
    long long makeProject(const std::string& name, const std::vector<ProjectGroup>& groups) {
        StoreOutcome created = projects.createProject(name);
        EXPECT_TRUE(created.ok()) << created.problem;
        Project p = *projects.projectNamed(name);
        p.raid = RaidLevel::Raid5;
        p.diskTB = 4;
        p.hotSpares = 1;
        EXPECT_TRUE(projects.updateProject(p).ok());
        for (const ProjectGroup& g : groups) EXPECT_TRUE(projects.addGroup(created.id, g).ok());
        return created.id;
    }
};

}  // namespace quellon::test
