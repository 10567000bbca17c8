#include "shell/ScreenList.h"

#include "app/App.h"
#include "shell/SeceneController.h"

namespace quellon {

namespace {
constexpr Color kDarkRowTextColor{255, 255, 255, 255};
}  // namespace

std::shared_ptr<ListView> showScreenList(App& app, Group& screen, ListParams params) {
    const float top = static_cast<float>(params.top);
    auto list = app.normalTableView->newList(std::move(params));
    auto area = newListArea(app.display, top);
    area->insert(list);
    screen.insert(area);
    std::weak_ptr<ListView> weak = list;
    app.SeceneController->toSetUnloadFunction([weak] {
        if (auto alive = weak.lock()) alive->clearRuntime();
    });
    return list;
}

ListParams darkRowList(Rows data, double top) {
    ListParams params;
    params.data = std::move(data);
    params.defaultImage = kDarkRowImage;
    params.overImage = kDarkRowPressedImage;
    params.top = top;
    params.bottom = 0;
    return params;
}

float darkRowHeight(App& app) { return app.display.newImage(kDarkRowImage)->height(); }

std::shared_ptr<Group> darkRowWithText(App& app, const std::string& text, float size) {
    auto row = app.display.newGroup();
    auto label = app.display.newText(text, app.APPFont, size);
    label->setReferencePoint(ReferencePoint::CenterLeft);
    label->setFillColor(kDarkRowTextColor);
    label->x = kDarkRowInset;
    label->y = darkRowHeight(app) / 2;
    row->insert(label);
    return row;
}

void placeAtRowEnd(App& app, DisplayObject& part) {
    part.setReferencePoint(ReferencePoint::CenterRight);
    part.x = static_cast<float>(app._W) - kDarkRowInset;
    part.y = darkRowHeight(app) / 2;
}

std::shared_ptr<Group> forwardRow(App& app, const std::string& text, float size) {
    auto row = darkRowWithText(app, text, size);
    auto arrow = app.display.newImage(kForwardArrowImage);
    placeAtRowEnd(app, *arrow);
    row->insert(arrow);
    return row;
}

std::shared_ptr<Group> darkRowWithDetail(App& app, const std::string& text, const std::string& detail, Color textColor) {
    constexpr float kTextSize = 22;
    constexpr float kDetailSize = 17;
    const float height = darkRowHeight(app);
    auto row = app.display.newGroup();
    auto name = app.display.newText(text, app.APPFont, kTextSize);
    name->setReferencePoint(ReferencePoint::CenterLeft);
    name->setFillColor(textColor);
    name->x = kDarkRowInset;
    name->y = height * 0.33f;
    row->insert(name);
    auto below = app.display.newText(detail, app.APPFont, kDetailSize);
    below->setReferencePoint(ReferencePoint::CenterLeft);
    below->setFillColor(kDarkRowValueColor);
    below->x = kDarkRowInset;
    below->y = height * 0.7f;
    row->insert(below);
    return row;
}

}  // namespace quellon
