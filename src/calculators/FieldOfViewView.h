#pragma once
// The field-of-view picture of a lens result in the app's display objects: a block as wide as
// the screen, on white like the result rows, headed "Field of view", that a list can take as a
// row. The result screen places it under a lens result's rows, the history under each saved
// lens record.
//
//     if (auto input = fieldOfViewOfResult(db, result))
//         list.insert(buildFieldOfViewBlock(ctx, *input, ctx.settings.units()));

#include <memory>

#include "calculators/FieldOfView.h"
#include "platform/Display.h"

namespace quellon {

struct ScreenContext;

// The block, its top-left corner at 0, 0. Its name is "fieldOfView" (for tests and dumps).
std::shared_ptr<Group> buildFieldOfViewBlock(const ScreenContext& ctx, const FieldOfViewInput& input, Units units);

// The picture's layout as the block draws it: in screen points, measured in the app's font.
FieldOfViewLayout fieldOfViewScreenLayout(const ScreenContext& ctx, const FieldOfViewInput& input, Units units);

}  // namespace quellon
