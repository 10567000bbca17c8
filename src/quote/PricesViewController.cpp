/*
 * Shows the price list as rows and turns taps on them into imports, exports and edits. listRows
 * reads the store and the shown project's quote into rows, and the keys a row carries (action,
 * detail, role, code) decide both how drawRow paints it and what onRowReleased starts. An edit
 * asks through a text prompt or an alert, writes to the store and then builds the list again, so
 * the rows are read afresh after a change. Answers come later, when the screen may be gone, so the
 * callbacks that act on them hold a weak pointer and do nothing once it has expired.
 */
#include "quote/PricesViewController.h"

#include "projects/ProjectDataController.h"
#include "quote/QuoteDataController.h"
#ifndef __EMSCRIPTEN__
#include "projects/ReportFolder.h"
#endif
#include "shell/ScreenContext.h"
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"
#include "ui/Toast.h"

namespace quellon {

namespace {

constexpr const char* kListSection = "Price list";
constexpr const char* kRolesSection = "Items for the quote's lines";
constexpr const char* kItemsSection = "Items";
constexpr float kLabelSize = 22;
constexpr float kValueSize = 20;

// These roles get a row even when the shown project's quote has no such line, so their items can
// be chosen beforehand.
const char* const kFixedRoles[] = {kMountRole, kLicenceRole, kCableRole, kLabourRole};

std::string priceText(const PriceItem& item) { return amountText(item.unitPrice, true) + " " + item.currency; }

}  // namespace

PricesViewController::PricesViewController(const ScreenContext& ctx, QuoteDataController& quotes, ProjectDataController& projects) : Group(ctx.display), ctx_(ctx), quotes_(quotes), projects_(projects) {}

// build runs here and not in the constructor: the screen's handlers call shared_from_this, which
// works only once a shared_ptr owns the object.
std::shared_ptr<PricesViewController> PricesViewController::create(const ScreenContext& ctx, QuoteDataController& quotes, ProjectDataController& projects, const SceneParams&) {
    auto screen = std::make_shared<PricesViewController>(ctx, quotes, projects);
    screen->name = kScenePath;
    screen->build();
    return screen;
}

// With the store closed the rows still come out: a count of 0, every role at "none" and no item
// rows.
Rows PricesViewController::listRows() {
    QuoteDataController& quotes = quotes_;
    PriceStore& prices = quotes.prices();
    Rows rows;
    const size_t count = prices.isOpen() ? prices.itemCount() : 0;
    rows.push_back(Row{{"name", "Items on the list"}, {"value", std::to_string(count)}, {"category", kListSection}});
#ifndef __EMSCRIPTEN__
    rows.push_back(Row{{"name", "Import CSV…"}, {"action", "import"}, {"category", kListSection}});
    rows.push_back(Row{{"name", "Export CSV"}, {"action", "export"}, {"category", kListSection}});
#endif
    rows.push_back(Row{{"name", "New item…"}, {"action", "add"}, {"category", kListSection}});

    // The shown project's derived and free lines, then the free lines it has none of yet.
    std::vector<std::string> roles;
    // The line's key doubles as the role's name, the one setRole files the choice under. Product
    // and accessory lines are passed over because they are priced by model or part number, not by
    // a chosen item.
    if (std::optional<Quote> quote = quotes.quoteOf(projects_.shownProject()))
        for (const QuoteLine& line : quote->lines)
            if (line.kind == QuoteLineKind::Derived || line.kind == QuoteLineKind::Free) roles.push_back(line.key);
    // A project with cameras may already have brought some of these through its quote; the search
    // keeps such a role from being listed twice.
    for (const char* role : kFixedRoles)
        if (std::find(roles.begin(), roles.end(), role) == roles.end()) roles.push_back(role);
    const std::map<std::string, std::string> chosen = prices.isOpen() ? prices.roles() : std::map<std::string, std::string>{};
    for (const std::string& role : roles) {
        auto found = chosen.find(role);
        // The "role" key makes the row open chooseRoleItem when tapped. The word "none" is for
        // display only, and chooseRoleItem turns it back into an empty text.
        rows.push_back(Row{{"name", role},
                           {"value", found == chosen.end() ? "none" : found->second},
                           {"role", role},
                           {"category", kRolesSection}});
    }

    if (prices.isOpen()) {
        std::vector<PriceItem> items = prices.items();
        for (size_t i = 0; i < items.size() && i < kShownItems; ++i)
            rows.push_back(Row{{"name", items[i].code},
                               {"detail", (items[i].description.empty() ? "" : items[i].description + " · ") + priceText(items[i])},
                               {"code", items[i].code},
                               {"category", kItemsSection}});
        // With 620 items on the list, 500 get a row and this one reads "… and 120 more". It
        // carries no code, so a tap on it opens nothing.
        if (items.size() > kShownItems)
            rows.push_back(Row{{"name", "… and " + std::to_string(items.size() - kShownItems) + " more"},
                               {"value", ""},
                               {"category", kItemsSection}});
    }
    return rows;
}

void PricesViewController::build(std::optional<double> position) {
    // Both controllers are opened before listRows runs, since it reads the price store of one and
    // the shown project of the other.
    quotes_.ensureOpen();
    projects_.ensureOpen();
    list_.show(ctx_, *this, listRows(), {kListSection, kRolesSection, kItemsSection},
               {.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); },
                .drawRow = [this](const Row& record) { return drawRow(record); }},
               position);
}

// After an edit: the list built again, where it was.
void PricesViewController::rebuild() { build(list_.take()); }

// The order of the tests picks the look: actions first, then items with their description and
// price, and whatever is left (the count, the roles, the "more" row) as a name with its value at
// the row's end.
ObjectPtr PricesViewController::drawRow(const Row& record) {
    if (record.has("action")) return forwardRow(ctx_, record.text("name"), kLabelSize);
    if (record.has("detail")) return darkRowWithDetail(ctx_, record.text("name"), record.text("detail"));
    auto row = darkRowWithText(ctx_, record.text("name"), kLabelSize);
    auto value = ctx_.display.newText(record.text("value"), ctx_.screen.APPFont, kValueSize);
    value->setFillColor(kDarkRowValueColor);
    placeAtRowEnd(ctx_, *value);
    row->insert(value);
    return row;
}

// Tells rows apart by their keys rather than their position, so rows can be added or moved in
// listRows without a change here. The count and "more" rows match no branch. The result is true in
// every case, even when no row was hit.
bool PricesViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    if (!row) return true;
    const std::string action = row->data.text("action");
    if (action == "import") askImport();
    else if (action == "export") exportList();
    else if (action == "add") addItem();
    else if (row->data.has("role")) chooseRoleItem(row->data.text("role"), row->data.text("value"));
    else if (row->data.has("code")) editItem(row->data.text("code"));
    return true;
}

void PricesViewController::tell(const std::string& message) { ctx_.toast.makeToast(Value(message), "mid"); }

void PricesViewController::askImport() {
    TextInputRequest request;
    request.title = "CSV file to import";
    request.check = [](const std::string& path) { return path.empty() ? "Type the file's path" : ""; };
    std::weak_ptr<PricesViewController> weak = std::static_pointer_cast<PricesViewController>(shared_from_this());
    request.onText = [this, weak](std::optional<std::string> path) {
        if (!path || !weak.lock()) return;
        ctx_.native.showAlert("Import prices",
                              "Replace the list with " + *path + ", or merge it into the list?",
                              {"Replace", "Merge", "Cancel"}, [this, weak, file = *path](int button) {
                                  if (button <= 2 && weak.lock()) importFrom(file, button == 2);
                              });
    };
    ctx_.navigation.popTextInput(std::move(request));
}

// A replacing import reports only `added`, which then counts every item the file brought; a merge
// reports new and updated items apart. After a refusal the list is not rebuilt, since the store
// still holds what the rows show.
void PricesViewController::importFrom(const std::string& path, bool merge) {
    PriceOutcome outcome =
        quotes_.importFile(path, merge ? PriceImportMode::Merge : PriceImportMode::Replace);
    if (!outcome.ok()) {
        ctx_.console.print("the price list was not imported: " + outcome.problem);
        ctx_.native.showAlert("Import prices", "Nothing was imported: " + outcome.problem, {"OK"});
        return;
    }
    tell(merge ? "Merged: " + std::to_string(outcome.added) + " new, " + std::to_string(outcome.updated) + " updated"
               : "Imported " + std::to_string(outcome.added) + " items");
    rebuild();
}

void PricesViewController::exportList() {
#ifndef __EMSCRIPTEN__
    const std::filesystem::path folder = reportFolder();
    std::error_code error;
    // The error_code overload keeps a failure from throwing. Its result is not read: a folder that
    // could not be made is left to show up as a failed write below.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = reportPath(folder, "prices", ReportFormat::Csv);
    ReplaceOutcome written = replaceFile(path.string(), quotes_.exportCsv(), true);
    if (!written.ok) {
        ctx_.native.showAlert("Export prices", "The list could not be written: " + written.reason, {"OK"});
        return;
    }
    ctx_.console.print("the price list was written to " + path.string());
    tell("Saved as " + path.filename().string());
#endif
}

void PricesViewController::addItem() {
    TextInputRequest request;
    request.title = "Code of the new item";
    PriceStore& prices = quotes_.prices();
    // The lookup ignores ASCII case, so with "ab-1" on the list "AB-1" is refused too. Without
    // this check setItem would change the item already there, and its price would become 0.
    request.check = [&prices](const std::string& code) -> std::string {
        if (code.empty()) return "An item needs a code";
        if (prices.item(code)) return "The list has an item \"" + code + "\"";
        return "";
    };
    std::weak_ptr<PricesViewController> weak = std::static_pointer_cast<PricesViewController>(shared_from_this());
    request.onText = [weak](std::optional<std::string> code) {
        auto screen = weak.lock();
        if (!code || !screen) return;
        // A new item takes the list's currency; its price is typed next.
        std::vector<PriceItem> items = screen->quotes_.prices().items();
        // The currency comes from the first item by code; an empty list falls back to EUR.
        const std::string currency = items.empty() ? "EUR" : items.front().currency;
        // The item is stored at price 0 before its price is asked, because editItemField reads it
        // back from the store. If the store refuses it, that lookup finds nothing and no prompt
        // opens. If the price prompt is cancelled, the item stays on the list at 0.
        screen->storeItem(PriceItem{*code, "", 0, currency});
        screen->editItemField(*code, "price");
    };
    ctx_.navigation.popTextInput(std::move(request));
}

void PricesViewController::chooseRoleItem(const std::string& role, const std::string& code) {
    TextInputRequest request;
    request.title = "Item for " + role;
    request.text = code == "none" ? "" : code;
    PriceStore& prices = quotes_.prices();
    request.check = [&prices](const std::string& typed) -> std::string {
        if (typed.empty() || prices.item(typed)) return "";
        return "The list has no item \"" + typed + "\"";
    };
    std::weak_ptr<PricesViewController> weak = std::static_pointer_cast<PricesViewController>(shared_from_this());
    request.onText = [weak, role](std::optional<std::string> typed) {
        auto screen = weak.lock();
        if (!typed || !screen) return;
        PriceStore& store = screen->quotes_.prices();
        // The item's own spelling of its code.
        const std::string stored = typed->empty() ? "" : store.item(*typed)->code;
        if (PriceOutcome outcome = store.setRole(role, stored); !outcome.ok()) return screen->tell(outcome.problem);
        screen->rebuild();
    };
    ctx_.navigation.popTextInput(std::move(request));
}

void PricesViewController::editItem(const std::string& code) {
    std::weak_ptr<PricesViewController> weak = std::static_pointer_cast<PricesViewController>(shared_from_this());
    ctx_.native.showAlert(code, "Change the item", {"Price", "Description", "Currency", "Remove", "Cancel"},
                          [weak, code](int button) {
                              auto screen = weak.lock();
                              if (!screen) return;
                              // Buttons are numbered from 1 in the order of the labels above, so
                              // moving or adding a label shifts these numbers. Cancel is 5 and
                              // matches no branch.
                              if (button == 1) screen->editItemField(code, "price");
                              else if (button == 2) screen->editItemField(code, "description");
                              else if (button == 3) screen->editItemField(code, "currency");
                              else if (button == 4) {
                                  PriceOutcome outcome = screen->quotes_.prices().removeItem(code);
                                  if (!outcome.ok()) return screen->tell(outcome.problem);
                                  screen->rebuild();
                              }
                          });
}

// Asks for one field of an item and stores the item with it. A `field` other than "price" or
// "currency" is taken as the description, which has no check and may be emptied. A code the list
// no longer has opens no prompt.
void PricesViewController::editItemField(const std::string& code, const std::string& field) {
    std::optional<PriceItem> item = quotes_.prices().item(code);
    if (!item) return;
    TextInputRequest request;
    request.title = code + (field == "price" ? ": unit price" : field == "currency" ? ": currency" : ": description");
    request.text = field == "price" ? amountText(item->unitPrice) : field == "currency" ? item->currency : item->description;
    if (field == "price")
        request.check = [](const std::string& typed) -> std::string {
            std::string why;
            // A comma anywhere in the text makes the comma the decimal sign: "12,50" is read with
            // ',' and "12.50" with '.'. The handler below must choose in the same way, as it
            // dereferences the parsed price without testing it again.
            return parsePrice(typed, typed.find(',') != std::string::npos ? ',' : '.', &why) ? "" : "The price is " + why;
        };
    else if (field == "currency")
        request.check = [](const std::string& typed) -> std::string {
            return currencyCode(typed) ? "" : "A currency is three letters (EUR)";
        };
    std::weak_ptr<PricesViewController> weak = std::static_pointer_cast<PricesViewController>(shared_from_this());
    // The item is copied when the prompt opens, and the whole copy is stored with one field
    // changed, so the other fields are written back as they were at that moment. The lambda is
    // mutable because it changes that copy.
    request.onText = [weak, field, item = *item](std::optional<std::string> typed) mutable {
        auto screen = weak.lock();
        if (!typed || !screen) return;
        if (field == "price") item.unitPrice = *parsePrice(*typed, typed->find(',') != std::string::npos ? ',' : '.', nullptr);
        else if (field == "currency") item.currency = *currencyCode(*typed);
        else item.description = *typed;
        screen->storeItem(item);
    };
    ctx_.navigation.popTextInput(std::move(request));
}

// On a refusal only the message is shown and the rows stay; rebuilding happens after a successful
// write.
void PricesViewController::storeItem(const PriceItem& item) {
    if (PriceOutcome outcome = quotes_.prices().setItem(item); !outcome.ok()) return tell(outcome.problem);
    rebuild();
}

}  // namespace quellon
