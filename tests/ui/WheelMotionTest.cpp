/*
 * Checks the arithmetic behind a scrolling column of rows with plain numbers, without an App,
 * display or clock. Rows count from 1, and the column's y is 0 with row 1 on the selection line
 * and falls by one row height for each later row. The tests follow a movement through its stages:
 * finding the row on the line, limiting a drag step, slowing a glide until it must settle, and
 * choosing an enabled row to rest on. The click gate is the one piece with state: it remembers a
 * row and a time between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/WheelMotion.h"

namespace quellon::wheelmotion {
namespace {

TEST(WheelMotion, GeometryAndRowOnTheLine) {
    EXPECT_DOUBLE_EQ(rowHeight(300, 5), 60);
    EXPECT_DOUBLE_EQ(rowHeight(302, 5), 60);   // 60.4
    EXPECT_DOUBLE_EQ(rowHeight(302.5, 5), 61);  // 60.5 rounds up
    // Half the row count with the fraction dropped, so 5 and 4 give the same line.
    EXPECT_EQ(selectionLineIndex(5), 2);
    EXPECT_EQ(selectionLineIndex(4), 2);

    struct Case {
        double y;
        int row;
    };
    // y / 60 is rounded to the nearest row, and a half goes to the later one: -29 is still row 1,
    // -30 is row 2. The result is not clamped, so 40 gives row 0.
    for (const Case& c : std::vector<Case>{{0, 1}, {-29, 1}, {-30, 2}, {-60, 2}, {-89, 2}, {25, 1}, {40, 0},
                                          {-300, 6}}) {
        EXPECT_EQ(rowOnLine(c.y, 60), c.row) << "y " << c.y;
    }
    // The inverse of rowOnLine: -(3 - 1) * 60 = -120.
    EXPECT_DOUBLE_EQ(columnYForRow(3, 60), -120);
    EXPECT_EQ(clampPosition(0, 7), 1);
    EXPECT_EQ(clampPosition(9, 7), 7);
    EXPECT_EQ(clampPosition(3, 7), 3);
}

TEST(WheelMotion, RestingRowSkipsDisabledItemsInTheDirectionOfTravel) {
    //                        1      2      3     4      5     6
    const std::vector<bool> d = {false, false, true, true, false, true};
    struct Case {
        const char* name;
        int onLine, prev, rests;
    };
    // In the fifth case row 9 is clamped to 6, which is disabled and last, so the search turns up
    // although the travel was down, and rests on 5.
    const std::vector<Case> cases = {
        {"enabled row", 2, 1, 2},
        {"came from above: search down", 3, 1, 5},
        {"came from below: search up", 4, 5, 2},
        {"before the first row", -2, 4, 1},
        {"beyond the last row, searching up", 9, 2, 5},
        {"last row disabled: search up", 6, 5, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(restingRow(c.onLine, c.prev, d), c.rests) << c.name;
    EXPECT_EQ(restingRow(2, 1, std::vector<bool>{false, true, true, false}), 4);
    EXPECT_EQ(restingRow(2, 1, std::vector<bool>{false, true, true}), 1)
        << "a search that would leave the column keeps the previous row";
}

TEST(WheelMotion, DragStepsAreLimitedToOneRowPitch) {
    EXPECT_DOUBLE_EQ(limitedDragStep(25, 60.4), 25);
    EXPECT_DOUBLE_EQ(limitedDragStep(100, 60.4), 60.4);
    EXPECT_DOUBLE_EQ(limitedDragStep(-100, 60.4), -60.4);
}

TEST(WheelMotion, GlideNeverMovesMoreThanOneRowPerFrameAndLoses3PercentPerFrame) {
    // The loss comes first, -10 * 0.97 = -9.7, and 33 ms of that would be about -320. The step is
    // cut to -60 and the velocity is set back to match it.
    GlideFrame fast = glideFrame(-10.0, 33, 60);
    EXPECT_DOUBLE_EQ(fast.delta, -60);
    EXPECT_NEAR(fast.velocity, -60.0 / 33, 1e-12);

    GlideFrame slow = glideFrame(1.0, 33, 60);
    EXPECT_DOUBLE_EQ(slow.velocity, 0.97);
    EXPECT_DOUBLE_EQ(slow.delta, 0.97 * 33);

    EXPECT_TRUE(glideMustSettle(1, 0, -600, 1.0));     // above the first row
    EXPECT_TRUE(glideMustSettle(-601, 0, -600, -1.0)); // below the last row
    // Inside the range the glide goes on until its speed, whatever the sign, is below 0.05.
    EXPECT_TRUE(glideMustSettle(-300, 0, -600, 0.049));
    EXPECT_FALSE(glideMustSettle(-300, 0, -600, -0.05));
}

TEST(WheelMotion, ClickGateKeepsClicks34MsApartAndCatchesUpAfterwards) {
    ClickGate gate;
    gate.reset(1);
    EXPECT_FALSE(gate.check(1, 0)) << "the row of the press does not click";
    EXPECT_TRUE(gate.check(2, 10));
    EXPECT_FALSE(gate.check(3, 30)) << "gate closed";
    // The click at 10 closes the gate until 10 + 34 = 44.
    EXPECT_TRUE(gate.check(3, 44)) << "the change seen while closed clicks once it opens";
    EXPECT_FALSE(gate.check(3, 100)) << "same row";
    EXPECT_EQ(gate.lastRow(), 3);
}

}  // namespace
}  // namespace quellon::wheelmotion
