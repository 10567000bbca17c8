#pragma once
// A person at the calculator screens: reads a settings row by its label, taps it or its box,
// spins the picker wheel to a value and presses OK, types into the number pop-up, submits, and
// reads the result list by scrolling through it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ShellSupport.h"
#include "calculators/CalculatorDataController.h"
#include "calculators/ResultList.h"
#include "projects/AddToProject.h"
#include "platform/TextField.h"
#include "ui/TextFieldViewController.h"
#include "ui/NormalTableView.h"
#include "ui/Toast.h"

namespace quellon::test {

// Label and shown value of one row of a list, as read off the screen.
using ShownRow = std::pair<std::string, std::string>;

class CalculatorScreenTest : public ShellTest {
protected:
    static constexpr float kLabelLeftMax = 40;   // a row's label starts at the left margin
    static constexpr float kValueLeftMin = 150;  // its value stands right of the label

    // --- Reading ------------------------------------------------------------------------------
    // The shown label text of a settings or result row (not a section header, not the bar).
    std::optional<ShownText> rowLabel(const std::string& label) {
        for (const ShownText& shown : driver().textsInReadingOrder()) {
            if (shown.text != label || shown.bounds.xMin < 15 || shown.bounds.xMin > kLabelLeftMax) continue;
            if (shown.bounds.yMin < app->screen.navigationBarHeight) continue;
            return shown;
        }
        return std::nullopt;
    }
    // The texts right of a label, within `band` points of its middle, joined by spaces.
    std::string valueBeside(const ShownText& label, float band) {
        const float middle = (label.bounds.yMin + label.bounds.yMax) / 2;
        std::string value;
        for (const ShownText& shown : driver().textsInReadingOrder()) {
            const float y = (shown.bounds.yMin + shown.bounds.yMax) / 2;
            if (shown.bounds.xMin < kValueLeftMin || std::abs(y - middle) > band) continue;
            if (popUp() && shown.object && isInside(*shown.object, *popUp())) continue;
            value = joined(value, shown.text);
        }
        return value;
    }
    // What a settings row shows right of its label; nothing when the row is not on screen.
    std::optional<std::string> rowValue(const std::string& label) {
        if (!scrollToRow(label)) return std::nullopt;
        return valueBeside(*rowLabel(label), 40);
    }
    bool rowShown(const std::string& label) { return scrollToRow(label); }
    // Every settings row label, from the top of the list down (scrolls the list to its end).
    std::vector<std::string> rowLabels() {
        std::vector<std::string> labels;
        for (const ShownRow& row : readList(40)) labels.push_back(row.first);
        return labels;
    }

    // --- Touching -----------------------------------------------------------------------------
    // True when the label shows whole inside the content area.
    bool labelInView(const std::string& label) {
        std::optional<ShownText> shown = rowLabel(label);
        return shown && shown->bounds.yMax <= 795 && shown->bounds.yMin > app->screen.navigationBarHeight + 40;
    }
    double listY() {
        auto list = app->normalTableView->currentList();
        return list ? list->y : 0;
    }
    // Drags the list down until its start shows.
    void scrollToTop() {
        for (int page = 0; page < 12; ++page) {
            const double before = listY();
            slowDrag(250, 650);
            if (listY() == before) return;
        }
    }
    // Finds the row by dragging the list through from its start; false when it has no such row.
    bool scrollToRow(const std::string& label) {
        if (labelInView(label)) return true;
        scrollToTop();
        for (int page = 0; page < 12; ++page) {
            if (labelInView(label)) return true;
            const double before = listY();
            slowDrag(600, 300);
            if (listY() == before) return false;
        }
        return false;
    }
    // Moves the finger slowly and holds it still before lifting, so the list does not glide on.
    bool slowDrag(float fromY, float toY) {
        Display& display = app->display;
        display.touch("began", 0, 100, fromY);
        const int steps = 15;
        for (int i = 1; i <= steps; ++i) {
            driver().advance(34);
            display.touch("moved", 0, 100, fromY + (toY - fromY) * static_cast<float>(i) / steps);
        }
        driver().advance(200);
        display.touch("moved", 0, 100, toY);
        driver().advance(34);
        display.touch("ended", 0, 100, toY);
        driver().advance(800);  // a bounce past an end settles
        return true;
    }
    bool tapRow(const std::string& label) {
        if (!scrollToRow(label)) return false;
        const ShownText shown = *rowLabel(label);
        driver().tap((shown.bounds.xMin + shown.bounds.xMax) / 2, (shown.bounds.yMin + shown.bounds.yMax) / 2);
        return true;
    }
    // Taps the input box of a number row (it stands at the right, level with the label).
    bool tapBox(const std::string& label) {
        if (!scrollToRow(label)) return false;
        const ShownText shown = *rowLabel(label);
        driver().tap(app->screen._W - 95.f, (shown.bounds.yMin + shown.bounds.yMax) / 2);
        return true;
    }
    // Opens a row's picker and waits for it to show.
    bool openPicker(const std::string& label) {
        if (!tapRow(label)) return false;
        settle(*app);
        return app->sceneManager.currentScene() == "PickWheelViewController";
    }

    // --- The picker -------------------------------------------------------------------------------
    // The wheel's row on the selection line (the screen's middle).
    std::string wheelSelection() {
        std::string best;
        float distance = 1e9f;
        for (const ShownText& shown : driver().textsInReadingOrder()) {
            if (shown.bounds.yMin < app->screen.navigationBarHeight) continue;
            const float d = std::abs((shown.bounds.yMin + shown.bounds.yMax) / 2 - app->screen._H / 2.f);
            if (d < distance) distance = d, best = shown.text;
        }
        return best;
    }
    // Spins the wheel until `value` is on the line, then presses OK and waits for the screen below.
    bool pickOnWheel(const std::string& value) {
        for (int attempt = 0; attempt < 20 && wheelSelection() != value; ++attempt) {
            std::optional<ShownText> shown = driver().findText(value);
            const float line = app->screen._H / 2.f;
            float from = line;
            float to = line - 120;  // not in sight: two rows on, towards the end of the list
            if (shown) from = (shown->bounds.yMin + shown->bounds.yMax) / 2, to = line;
            wheelDrag(from, to);
        }
        if (wheelSelection() != value) return false;
        if (!tapBarButton("ok")) return false;
        settle(*app);
        return true;
    }
    void wheelDrag(float fromY, float toY) {
        Display& display = app->display;
        const float x = app->screen._W / 2.f;
        display.touch("began", 0, x, fromY);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            driver().advance(34);
            display.touch("moved", 0, x, fromY + (toY - fromY) * static_cast<float>(i) / steps);
        }
        driver().advance(100);
        display.touch("moved", 0, x, toY);
        driver().advance(34);
        display.touch("ended", 0, x, toY);
        driver().advance(700);
    }
    // Opens the picker of a row, picks a value and comes back.
    bool choose(const std::string& label, const std::string& value) {
        return openPicker(label) && pickOnWheel(value);
    }

    // --- The number pop-up --------------------------------------------------------------------------
    InputPopUp* popUp() {
        for (const ObjectPtr& child : app->display.root().children())
            if (auto* found = dynamic_cast<InputPopUp*>(child.get())) return found;
        return nullptr;
    }
    static bool isInside(const DisplayObject& object, const DisplayObject& group) {
        for (const DisplayObject* o = &object; o; o = o->parent())
            if (o == &group) return true;
        return false;
    }
    void tapCentre(const DisplayObject& object) {
        const Bounds box = object.contentBounds();
        driver().tap((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    }
    // Types into the open pop-up and presses OK; false when no pop-up is open.
    bool typeAndOK(const std::string& text) {
        InputPopUp* open = popUp();
        if (!open) return false;
        tapCentre(*open->field);
        driver().type(text);
        tapCentre(*open->okButton);
        driver().advance(100);
        return true;
    }
    // Taps a number row's box, types and presses OK.
    bool enterNumber(const std::string& label, const std::string& text) {
        return tapBox(label) && popUp() && typeAndOK(text);
    }

    // --- Toasts -----------------------------------------------------------------------------------------
    // The toast's message, its lines joined as shown.
    std::string toastText() {
        std::string message;
        for (const ShownText& shown : driver().textsInReadingOrder())
            if (shown.object && isInside(*shown.object, *app->Toast)) message += shown.text;
        return message;
    }
    // Waits until the toast on display has gone.
    void waitOutToast() {
        runUntil(*app, [&] { return !app->Toast->showing(); }, 10000);
    }

    // --- Results --------------------------------------------------------------------------------------
    // Presses Submit and waits for the result screen.
    bool submit() {
        if (!tapBarButton("submit")) return false;
        settle(*app);
        return app->sceneManager.currentScene() == "SubmitViewController";
    }
    // Taps the result screen's "Add to project" and waits for the project picker. The list comes
    // to rest first: a tap on a list still moving only stops it.
    bool openProjectPicker() {
        driver().advance(1000);
        if (!tapRow(AddToProject::kLabel)) return false;
        settle(*app);
        return app->sceneManager.currentScene() == "PickWheelViewController";
    }
    // Leaves the picker by its back button, for the result screen built again.
    bool backToResult() {
        if (!tapBarButton("back")) return false;
        settle(*app);
        return app->sceneManager.currentScene() == "SubmitViewController";
    }
    // The texts of the label column, the lines of a wrapped label joined into one.
    std::vector<ShownText> labelBlocks() {
        constexpr float kLineGap = 8;  // lines of one label touch; rows lie far apart
        std::vector<ShownText> blocks;
        for (const ShownText& shown : driver().textsInReadingOrder()) {
            if (shown.bounds.xMin < 15 || shown.bounds.xMin > kLabelLeftMax) continue;
            if (shown.bounds.yMin < app->screen.navigationBarHeight) continue;
            if (!blocks.empty() && shown.bounds.yMin - blocks.back().bounds.yMax < kLineGap) {
                blocks.back().text = joined(blocks.back().text, shown.text);
                blocks.back().bounds.yMax = shown.bounds.yMax;
                continue;
            }
            blocks.push_back(shown);
        }
        return blocks;
    }
    // Every row of the list on screen from top to bottom, label and value, read while dragging
    // the list up from its start; a row counts once its label shows whole in the content area.
    std::vector<ShownRow> readList(float band) {
        std::vector<ShownRow> rows;
        std::set<long> seen;  // the rows' places in the list, in points from its start
        scrollToTop();
        for (int page = 0; page < 12; ++page) {
            const double before = listY();
            for (const ShownText& label : labelBlocks()) {
                if (label.bounds.yMin < app->screen.navigationBarHeight + 40 || label.bounds.yMax > 795) continue;
                if (!seen.insert(std::lround(label.bounds.yMin - before)).second) continue;
                rows.push_back({label.text, valueBeside(label, band)});
            }
            slowDrag(650, 250);
            if (listY() == before) break;  // the end was on screen
        }
        return rows;
    }
    // Two lines of one text as one: the break becomes a single space.
    static std::string joined(std::string first, const std::string& second) {
        while (!first.empty() && first.back() == ' ') first.pop_back();
        size_t start = second.find_first_not_of(' ');
        if (start == std::string::npos) return first;
        return first.empty() ? second.substr(start) : first + " " + second.substr(start);
    }
    // The result screen's rows, read off the screen.
    // The picture of a lens result's field of view, under the rows, is not one of them, nor
    // "Add to project" after them.
    std::vector<ShownRow> resultRows() {
        std::vector<ShownRow> rows = readList(55);
        std::erase_if(rows, [](const ShownRow& row) { return row.first == AddToProject::kLabel; });
        auto picture = std::find_if(rows.begin(), rows.end(), [](const ShownRow& row) { return row.first == "Field of view"; });
        rows.erase(picture, rows.end());
        return rows;
    }
    // What the result screen must list for a calculator's current result.
    std::vector<ShownRow> expectedRows(const ResultRecord& result) {
        std::vector<ShownRow> rows;
        for (const ResultRow& row : result.listed()) rows.push_back({row.name, shownValue(row.value)});
        return rows;
    }
    const ResultRecord& currentResult(int kind) {
        auto result = app->CalculatorDataController->getCalculatedResult(kind);
        EXPECT_TRUE(result);
        held_ = result;
        return std::get<ResultRecord>(*held_);
    }

private:
    std::shared_ptr<const CalculatedResult> held_;
};

}  // namespace quellon::test
