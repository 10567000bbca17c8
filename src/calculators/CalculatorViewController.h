#pragma once
// The design the four calculator screens share: the settings of one calculator's record as a
// sectioned list under the navigation bar. A tap on a choice row opens the picker on the row's
// current choice (or shows the no-data alert when the calculator offers no list); a tap on the
// box of a number row opens the number pop-up. The picker's choice comes back as the screen's
// `settingData` parameter and is applied before the list is built, so the rows always show the
// record as it now stands; a number from the pop-up is stored and shown in its box at once.
//
// Each screen (BandwidthAndStorageViewController, ...) only describes itself in a
// CalculatorScreenDesign: its rows, its calculator's operations and its number bounds.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/CalculatorRecords.h"
#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"
#include "ui/TextFieldViewController.h"

namespace quellon {


class CalculatorDataController;
class ListView;

// A row shown only while the record's choice of `itemType` has `value`; itemType 0: always.
struct ShownWhen {
    int itemType = 0;
    double value = 0;
};

// One settings row: its label, the item it edits, its section, and when it shows.
struct SettingsRow {
    const char* label;
    int itemType;
    const char* section;
    ShownWhen shownWhen{};
};

// A figure shown beside its label and not edited, listed after the settings rows: what the
// settings give.
struct FigureRow {
    std::string label;
    std::string value;
    std::string section;
};

// A row that runs an action when tapped, listed after the settings rows.
struct ActionRow {
    std::string label;
    std::string section;
    std::function<void()> run;
};

struct CalculatorScreenDesign {
    const char* scenePath = "";
    int calculator = 0;  // CALCULATE_*
    std::vector<std::string> sections;
    std::vector<SettingsRow> rows;
    std::vector<int> numberItems;  // the rows typed in the number pop-up; all others are choices
    std::string inputType = "number";
    std::function<std::optional<Choice>(const CalculatorDataController&, int itemType)> get;
    std::function<std::optional<Choices>(CalculatorDataController&, int itemType)> available;
    std::function<void(CalculatorDataController&, const SettingData&)> set;
    // The pop-up's range of a number row, read when its box is tapped; unset: numberBound.
    std::function<NumberBound(CalculatorDataController&, int itemType)> bound;
    // The row whose current choice is written to the console while it is drawn; 0: none.
    int loggedItem = 0;
    std::vector<ActionRow> actions;
    // Figures listed after the settings rows, read when the list is built and again after a
    // number is typed; unset: none.
    std::function<std::vector<FigureRow>()> figures;
};

// The fixed ranges of the number rows (quantities, bit rate, schedule and motion, lens sizes).
NumberBound numberBound(int itemType);

// The record mode and the schedule or motion rows that follow it, in `section`.
std::vector<SettingsRow> recordModeRows(const char* section);

// The wheel's first selection for a row holding `current`: the 1-based position of the choice
// with its name and value (two models may share a name), else of the last choice with its
// name, 1 when none has it.
int pickerPosition(const Choices& items, const Choice& current);

// Whether a row's choices are products (the device, the lens accessory): their names may be
// shared by models, which then show with their model numbers.
bool choosesAProduct(int itemType);

// The picker's answer as the calculators' setting data; nothing when it carries no item type or
// no value (a name that matched none of the choices).
std::optional<SettingData> settingDataFromPicker(const Row& picked);

class CalculatorViewController : public Group {
public:
    static constexpr const char* kRowImage = "image/common/black.png";
    static constexpr const char* kRowPressedImage = "image/common/black_press.png";
    static constexpr const char* kSectionImage = "image/common/blue.png";
    static constexpr const char* kArrowImage = "image/button/3.png";
    static constexpr const char* kBoxImage = "image/common/box1.png";
    static constexpr float kLabelSize = 24;
    static constexpr float kValueSize = 20;
    static constexpr float kBoxTextSize = 24;
    static constexpr float kMargin = 20;

    // The screen's `new`: applies `settingData` when given, follows the current product, builds
    // the list and scrolls it to the saved position.
    static std::shared_ptr<CalculatorViewController> create(const ScreenContext& ctx,
                                                            CalculatorDataController& calculators,
                                                            CalculatorScreenDesign design, const SceneParams& params);
    CalculatorViewController(const ScreenContext& ctx, CalculatorDataController& calculators,
                             CalculatorScreenDesign design);

    const std::shared_ptr<ListView>& list() const { return list_; }

private:
    void build(const SceneParams& params);
    void applyPickerChoice(const SceneParams& params);
    Rows shownRows() const;
    bool isNumberItem(int itemType) const;
    ObjectPtr drawRow(const Row& record);
    ObjectPtr drawChoice(const std::string& shown);
    ObjectPtr drawAction(const std::string& label);
    ObjectPtr drawFigure(const std::string& label, const std::string& value);
    void refreshFigures();
    ObjectPtr drawNumberBox(int itemType, const std::string& label, const std::string& shown);
    bool onRowReleased(const TouchEvent& event);
    void openNumberPopUp(const std::shared_ptr<Text>& boxText, const std::string& label);
    void onNumber(DisplayObject* boxText, std::optional<double> value);
    void registerUnload();

    ScreenContext ctx_;
    CalculatorDataController& calculators_;
    CalculatorScreenDesign design_;
    std::vector<std::string> sectionOrder_;
    void refreshOtherBoxes(int changedItem);

    std::shared_ptr<ListView> list_;
    float rowHeight_ = 0;
    // The number boxes drawn, by item: an edit that changes another number (an aim sets the
    // tilt) shows it at once.
    std::vector<std::pair<int, std::weak_ptr<Text>>> boxes_;
    std::vector<std::pair<std::string, std::weak_ptr<Text>>> figureValues_;  // by label, as drawn
};

}  // namespace quellon
