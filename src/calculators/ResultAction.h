#pragma once
// A row that a feature above the calculators adds below a result screen's rows (the projects'
// "Add to project"). The calculators own this interface and the result screen uses only it; the
// feature implements it and the App hands its maker to the screen, so no include runs up.

#include <functional>
#include <memory>

#include "records/CalculatorRecords.h"
#include "platform/Display.h"
#include "platform/SceneParams.h"
#include "shell/ScreenContext.h"

namespace quellon {

class ResultAction {
public:
    virtual ~ResultAction() = default;

    // The list record of the row, and whether a record of the list is it.
    virtual Row listRecord() const = 0;
    virtual bool isRecord(const Row& record) const = 0;
    virtual ObjectPtr draw() const = 0;
    // A tap on the row; `screenParams` are the result screen's own, to be given back to it.
    virtual void open(const SceneParams& screenParams) = 0;
    // The result screen was built again with what the screen the row opened brought back.
    virtual void applyPick(const SceneParams& params) = 0;
};

// The row for a result of a HISTORY_* kind, or nothing where none is offered.
using ResultActionMaker = std::function<std::unique_ptr<ResultAction>(
    const ScreenContext& ctx, int submitType, std::shared_ptr<const CalculatedResult> result)>;

}  // namespace quellon
