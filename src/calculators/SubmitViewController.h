#pragma once
// The result screen ("Result"): the result a calculator screen's Submit just computed, as a
// read-only list — the bandwidth, power and lens results as one list under a header, the system
// selector's in its three sections — and Save, which stores it in the viewing history once per
// showing.

#include <memory>
#include <string>
#include <vector>

#include "calculators/ResultAction.h"
#include "records/CalculatorRecords.h"
#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"

namespace quellon {


class CalculatorDataController;
class DataBaseController;
class ListView;
struct ListParams;

// One showing of a result: from the calculator's Submit until the user goes back to the
// calculator. The result screen is built again when it comes back from a screen it opened (the
// project picker); the showing rides in the parameters it is built again from, so a result saved
// before the picker is still saved after it. A new Submit starts a new showing.
struct ResultShowing {
    bool saved = false;  // the result is in the history already
};

class SubmitViewController : public Group {
public:
    static constexpr const char* kScenePath = "SubmitViewController";

    // Parameters: `submitType` (the HISTORY_* kind) and `submitData`
    // (std::shared_ptr<const CalculatedResult>). Without them the screen stays empty. Optional
    // `showing` (std::shared_ptr<ResultShowing>): the showing the screen continues; without it
    // the screen begins a new one. `actions` makes the row a feature above adds below the result
    // (the projects' "Add to project"); an empty maker adds none.
    static std::shared_ptr<SubmitViewController> create(const ScreenContext& ctx, CalculatorDataController& calculators,
                                                        DataBaseController& db, ResultActionMaker actions,
                                                        const SceneParams& params);
    explicit SubmitViewController(const ScreenContext& ctx, CalculatorDataController& calculators,
                                  DataBaseController& db, ResultActionMaker actions);
    ~SubmitViewController() override;

private:
    void build(const SceneParams& params);
    void buildBackground(bool withHeader);
    void buildPlainResult(const ResultRecord& result);
    void buildSystemSelectorResult(const SystemSelectorResult& result);
    void showList(ListParams params);
    void registerHandlers();
    void onSave();

    ScreenContext ctx_;
    CalculatorDataController& calculators_;
    DataBaseController& db_;
    ResultActionMaker actions_;
    int submitType_ = 0;
    bool hasResult_ = false;  // both parameters came: there is a result to save
    std::shared_ptr<ResultShowing> showing_;
    std::shared_ptr<Group> area_;
    std::shared_ptr<ListView> list_;
    std::vector<std::string> sectionOrder_;
    SceneParams params_;                         // what the screen was built from
    std::unique_ptr<ResultAction> action_;  // the row below the result, where offered
};

}  // namespace quellon
