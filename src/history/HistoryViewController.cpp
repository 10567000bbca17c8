/*
 * Lists the saved results of one calculator kind, grouped by record under headings that do not
 * repeat. create() reads the kind from the scene parameters and build() fills the list from the
 * CalculatorDataController: plainRows() gives values and field of view pictures,
 * systemSelectorRows() gives three tappable parts per record. A tap on a part reads the records
 * again, loads that part, stores the scroll position and changes to the result scene. A failed
 * read is kept in readProblem_ and told once the list is up.
 */
#include "history/HistoryViewController.h"

#include "calculators/CalculatorDataController.h"
#include "calculators/FieldOfViewView.h"
#include "calculators/ResultList.h"
#include "calculators/ShownLengths.h"
#include "db/DataBaseController.h"
#include "calculators/HistoryStore.h"
#include "history/SystemSelectorResultViewController.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "records/AppSettings.h"
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"

namespace quellon {

namespace {

constexpr const char* kScreen = "HistoryViewController";

// `name` serves as the row's text and later as the title of the result scene; `itemType` is the
// history kind under which that part is fetched.
struct SelectorPart {
    const char* name;
    int itemType;
};
constexpr SelectorPart kSelectorParts[] = {
    {"Live View", HISTORY_SYSTEM_SELECTOR_LIVEVIEW},
    {"Matrix View", HISTORY_SYSTEM_SELECTOR_MATRIX},
    {"Recording", HISTORY_SYSTEM_SELECTOR_RECORDING},
};

bool isCalculatorKind(int kind) {
    return kind == HISTORY_BANDWIDTH_AND_STORAGE || kind == HISTORY_POWER || kind == HISTORY_LENS ||
           kind == HISTORY_SYSTEM_SELECTOR;
}

// Compares the whole label, so a change of wording where these labels are made would drop the rows
// back to the normal text size.
bool isLongLabel(const std::string& label) {
    return label == "Object width in video (pixels)" || label == "Object height in video (pixels)";
}

// Without a parenthesis find() returns npos and substr() keeps the whole text; "Cam(2)" gives
// "Cam".
std::string beforeFirstParenthesis(const std::string& text) { return text.substr(0, text.find('(')); }

}  // namespace

// The first record keeps its plain name and later ones are numbered from 1: with "Cam" and
// "Cam(1)" in `earlier`, both shorten to "Cam", n becomes 2 and the result is "Cam(2)".
std::string historyHeading(const std::string& name, const std::vector<std::string>& earlier) {
    size_t n = 0;
    for (const std::string& heading : earlier)
        if (beforeFirstParenthesis(heading) == name) ++n;
    auto numbered = [&name](size_t k) { return k == 0 ? name : name + "(" + std::to_string(k) + ")"; };
    // Needed for names with parentheses of their own: after "Cam" and "Cam(1)", a record really
    // named "Cam(1)" counts no match, finds "Cam(1)" taken and becomes "Cam(1)(1)".
    auto taken = [&earlier](const std::string& heading) {
        return std::find(earlier.begin(), earlier.end(), heading) != earlier.end();
    };
    // A name that holds "(" itself (or reads like a numbered heading) could meet an earlier
    // heading: the next free number keeps the records apart.
    while (taken(numbered(n))) ++n;
    return numbered(n);
}

HistoryViewController::HistoryViewController(const ScreenContext& ctx, CalculatorDataController& calculators,
                                             DataBaseController& db, int historyType)
    : Group(ctx.display), ctx_(ctx), calculators_(calculators), db_(db), historyType_(historyType) {}

std::shared_ptr<HistoryViewController> HistoryViewController::create(const ScreenContext& ctx,
                                                                     CalculatorDataController& calculators,
                                                                     DataBaseController& db,
                                                                     const SceneParams& params) {
    // A bad kind does not stop the screen from opening: it is printed to the console, and
    // plainRows() then returns no rows.
    int kind = 0;
    if (const Value* type = params.require<Value>(ctx.console, kScreen, "historyType", "a history kind")) {
        kind = static_cast<int>(type->toInteger());
        if (!isCalculatorKind(kind))
            ctx.console.print(std::string(kScreen) + ": parameter historyType is not a history kind");
    }
    auto screen = std::make_shared<HistoryViewController>(ctx, calculators, db, kind);
    screen->name = kScreen;
    screen->build();
    return screen;
}

void HistoryViewController::build() {
    Display& display = ctx_.display;
    if (historyType_ != HISTORY_SYSTEM_SELECTOR) {  // the values lie on white, the parts on the app's background
        auto background = display.newImageRect(kResultBackgroundImage, BaseDir::Resource,
                                               static_cast<float>(ctx_.screen._W), static_cast<float>(ctx_.screen._H));
        background->setReferencePoint(ReferencePoint::TopLeft);
        insert(background);
    }

    const float top = static_cast<float>(ctx_.screen.navigationBarHeight);
    ListParams params;
    if (historyType_ == HISTORY_SYSTEM_SELECTOR) {
        params = darkRowList(systemSelectorRows(), top);
        params.categoryBackground = kSelectorHeadingImage;
        params.onRelease = [this](const TouchEvent& event) { return onSystemSelectorRow(event); };
        params.callback = [this](const Row& record) {
            return forwardRow(ctx_, record.text("name"), kSelectorRowTextSize);
        };
    } else {
        // This call also fills fieldsOfView_ and readProblem_, so it has to come before the list
        // is shown and before the problem is tested at the end.
        params.data = plainRows();
        params.top = top;
        params.categoryBackground = kResultSectionImage;
        params.bottom = kBottomMargin;
        params.onRelease = [](const TouchEvent&) { return true; };  // the values do not react
        params.callback = [this](const Row& record) -> ObjectPtr {
            // The row carries an index into fieldsOfView_ instead of the picture's data. The
            // callback reads the member through `this`, so its entries must keep their places as
            // long as the list can draw rows.
            if (const Value& index = record.get("fieldOfView"); !index.isNull())
                return buildFieldOfViewBlock(ctx_, fieldsOfView_.at(static_cast<size_t>(index.toInteger())),
                                             ctx_.settings.units());
            const std::string label = record.text("name");
            ResultRowStyle style{isLongLabel(label) ? kLongResultLabelSize : kLabelSize, kValueSize, kValueWidth};
            return buildResultRow(ctx_, label, shownValue(record.get("value")), style);
        };
    }
    params.cat = "category";
    params.order = &headings_;
    list_ = showScreenList(ctx_, *this, std::move(params));
    // Returns the list to the position that onSystemSelectorRow() stored before it left for the
    // result scene.
    if (const std::optional<double> position = ctx_.navigation.getTableViewPosition())
        list_->scrollTo(*position);
    // A read that failed (another program holds history.db past the wait) is said on screen, so
    // an empty list is never taken for saved results that are gone; so is a catalogue the lens
    // records' pictures could not be drawn from.
    if (!readProblem_.empty()) db_.tellReadProblem(readProblem_);
}

// Every record opens a section at its "Model" row; its other rows are listed under it.
Rows HistoryViewController::plainRows() {
    Rows rows;
    if (historyType_ == HISTORY_SYSTEM_SELECTOR || !isCalculatorKind(historyType_)) return rows;
    const std::optional<HistoryData> data = calculators_.getHistoryData(historyType_);
    if (!data) return rows;
    // One message is kept, and a failed read of the records takes precedence over pictures that
    // could not be made.
    readProblem_ = data->problem.empty() ? data->picturesProblem : data->problem;
    std::vector<std::string> made;
    // Declared outside the loop over records, so rows that come before a record's "Model" row
    // would be listed under the previous record's heading.
    std::string heading;
    const Units units = ctx_.settings.units();
    for (size_t i = 0; i < data->records.size(); ++i) {
        for (const Choice& stored : data->records[i]) {
            // Values are converted to the user's units before they become rows, so the list must
            // be built anew to follow a change of units.
            const Choice row = shownInUnits(stored, units);
            if (row.name == "Model") {
                heading = historyHeading(shownValue(row.value), made);
                made.push_back(heading);
                continue;
            }
            rows.push_back(Row{{"name", row.name}, {"value", row.value}, {"category", heading}});
        }
        // A lens record ends with the picture of its field of view.
        if (i < data->fieldsOfView.size() && data->fieldsOfView[i]) {
            // The index is the size before the push_back below, so the first picture gets 0.
            // Swapping the two statements would make each row point one place too far.
            rows.push_back(Row{{"name", ""}, {"fieldOfView", static_cast<long long>(fieldsOfView_.size())},
                               {"category", heading}});
            fieldsOfView_.push_back(*data->fieldsOfView[i]);
        }
    }
    return rows;
}

// Each record becomes three rows that share a heading and an itemIndex. The index counts from 1,
// so the parts of the second record carry 2, and onSystemSelectorRow() takes the 1 off again.
Rows HistoryViewController::systemSelectorRows() {
    Rows rows;
    const std::optional<HistoryData> data = calculators_.getHistoryData(HISTORY_SYSTEM_SELECTOR);
    if (!data) return rows;
    readProblem_ = data->problem;
    std::vector<std::string> made;
    for (size_t index = 0; index < data->rows.size(); ++index) {
        const std::string heading = historyHeading(shownValue(data->rows[index].value), made);
        made.push_back(heading);
        for (const SelectorPart& part : kSelectorParts)
            rows.push_back(Row{{"name", part.name},
                               {"itemType", part.itemType},
                               {"itemIndex", static_cast<long long>(index + 1)},
                               {"category", heading}});
    }
    return rows;
}

// The record list is read again at the tap, so the part shown is the one of the record at that
// place now.
bool HistoryViewController::onSystemSelectorRow(const TouchEvent& event) {
    // A touch that belongs to no list row is consumed without any effect.
    ListRow* row = ListRow::from(event);
    if (!row) return true;
    const std::optional<HistoryData> records = calculators_.getHistoryData(HISTORY_SYSTEM_SELECTOR);
    if (records && !records->problem.empty()) {  // the list stays as it is
        db_.tellReadProblem(records->problem);
        return true;
    }
    const long long index = row->data.get("itemIndex").toInteger();
    // The fresh list may be shorter than the one on screen; an index outside 1 to its size is
    // ignored instead of reaching past the end.
    if (!records || index < 1 || index > static_cast<long long>(records->rows.size())) return true;
    const size_t at = static_cast<size_t>(index - 1);
    const int itemType = static_cast<int>(row->data.get("itemType").toInteger());
    // resultIds is read at the same place as rows, but the range was checked against rows alone,
    // so the two must run in parallel.
    const std::optional<HistoryData> part =
        calculators_.getHistoryData(itemType, records->resultIds[at]);
    if (part && !part->problem.empty()) {
        db_.tellReadProblem(part->problem);
        return true;
    }
    SelectedHistoryData selected;
    // When no part comes back the scene still opens, with the model's name and an empty list of
    // values.
    selected.historyData = part ? part->rows : Choices{};
    selected.model = shownValue(records->rows[at].value);
    // Must happen before changeScene(), so that the next build() of this screen finds the
    // position; without a list the stored one is cleared.
    ctx_.navigation.setTableViewPosition(list_ ? std::optional<double>(list_->y) : std::nullopt);
    SceneParams params;
    params.set("selectedData", std::move(selected));
    ctx_.navigation.changeScene({"SystemSelectorResultViewController", row->data.text("name")}, params);
    return true;
}

}  // namespace quellon
