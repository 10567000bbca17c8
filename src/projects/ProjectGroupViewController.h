#pragma once
// The group screen: one group of a project, edited with the calculator's own rows — quantity,
// the bandwidth-and-storage settings and, for a group with lens settings, the lens rows — and
// "Remove group". Every edit is stored at once; the calculator's own lists and consistency
// rules apply, and the calculator's records and the current product stay as they were.

#include <memory>

#include "platform/Display.h"
#include "platform/SceneParams.h"

namespace quellon {

class CalculatorDataController;
class ProductDataController;
class ProjectDataController;
struct ScreenContext;

class ProjectGroupViewController {
public:
    static constexpr const char* kScenePath = "ProjectGroupViewController";
    static constexpr const char* kRemoveLabel = "Remove group";

    // Shows the group ProjectDataController edits (editGroup); without one, an empty screen.
    static std::shared_ptr<Group> create(const ScreenContext& ctx, ProjectDataController& projects,
                                         CalculatorDataController& calculators, ProductDataController& products,
                                         const SceneParams& params);
};

}  // namespace quellon
