#pragma once
// The Prices screen, opened from the project screen: the price list of the documents folder and
// what can be done with it — import a CSV file (replacing or merging), export it as CSV, add an
// item — then the item chosen for each derived line of the shown project's quote (a tap types
// the code), then the items, each opening its price, description, currency or removal.

#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "shell/ScreenList.h"
#include "platform/SceneParams.h"

namespace quellon {

class ProjectDataController;
class QuoteDataController;


class ListView;
struct PriceItem;

class PricesViewController : public Group {
public:
    static constexpr const char* kScenePath = "PricesViewController";
    static constexpr const char* kTitle = "Prices";
    // The most items the list shows; the exported file holds every one.
    static constexpr size_t kShownItems = 500;

    static std::shared_ptr<PricesViewController> create(const ScreenContext& ctx, QuoteDataController& quotes, ProjectDataController& projects, const SceneParams& params);
    explicit PricesViewController(const ScreenContext& ctx, QuoteDataController& quotes, ProjectDataController& projects);

    const std::shared_ptr<ListView>& list() const { return list_.list(); }

private:
    void build(std::optional<double> position = std::nullopt);
    Rows listRows();
    ObjectPtr drawRow(const Row& record);
    bool onRowReleased(const TouchEvent& event);
    void rebuild();
    void askImport();
    void importFrom(const std::string& path, bool merge);
    void exportList();
    void addItem();
    void chooseRoleItem(const std::string& role, const std::string& code);
    void editItem(const std::string& code);
    void editItemField(const std::string& code, const std::string& field);
    void storeItem(const PriceItem& item);
    void tell(const std::string& message);

    ScreenContext ctx_;
    QuoteDataController& quotes_;
    ProjectDataController& projects_;
    EditedScreenList list_;
};

}  // namespace quellon
