/*
 * Builds a picker screen around a single wheel column and turns the row on its line back into a
 * record. The create step lays out a backing rectangle, the masked wheel and the frame on one
 * centre, then gives the scene an OK function that calls getPickerValue. That method matches the
 * wheel's text against shownText, the same function that filled the column, so the two must keep
 * agreeing.
 */
#include "ui/PickWheelViewController.h"

#include "ui/ScreenMetrics.h"

namespace quellon {

PickWheelViewController::PickWheelViewController(Display& display, Clock& clock, Transition& transition, Sound& sound,
                                                 PickWheelParams params)
    : Group(display), params_(std::move(params)), wheel_(display, clock, transition, sound) {}

std::shared_ptr<PickWheelViewController> PickWheelViewController::create(Display& display, Clock& clock,
                                                                        Transition& transition, Sound& sound,
                                                                        const ScreenMetrics& metrics,
                                                                        SceneControls& scene, PickWheelParams params) {
    auto screen = std::make_shared<PickWheelViewController>(display, clock, transition, sound, std::move(params));
    const float centreX = static_cast<float>(metrics._W) / 2;
    const float centreY = static_cast<float>(metrics._H) / 2;

    WheelColumnItems column;
    for (size_t i = 0; i < screen->params_.items.size(); ++i) column.push_back({screen->shownText(i), false, 0});

    auto frame = display.newImage(kFrameImage);
    auto area = display.newRect(frame->width(), frame->height());
    area->x = centreX;
    area->y = centreY;
    area->setFillColor({255, 255, 255, 255});
    screen->insert(area);

    WheelParams wheel;
    wheel.Data = {std::move(column)};
    wheel.Bg = area;
    wheel.RowNum = kRowNum;
    wheel.Size = kFontSize;
    wheel.Colors = {Color{0, 0, 0, 255}};
    wheel.Position = {screen->params_.itemPosition};
    wheel.ColWidth = {1.0};
    wheel.Loop = {false};
    wheel.OuterDrag = true;
    wheel.Audio = kClickSound;
    auto wheelGroup = screen->wheel_.DisplayDataView(std::move(wheel));
    wheelGroup->setMask(kMaskImage);
    wheelGroup->maskX = centreX;
    wheelGroup->maskY = centreY;
    screen->insert(wheelGroup);

    frame->x = centreX;
    frame->y = centreY;
    screen->insert(frame);

    // The scene keeps the function, so a shared pointer in it would keep the screen alive too.
    // Once the screen is gone, OK yields an empty Row.
    std::weak_ptr<PickWheelViewController> weak = screen;
    scene.setOKButton([weak] {
        auto alive = weak.lock();
        return alive ? alive->getPickerValue() : Row{};
    });
    return screen;
}

Row PickWheelViewController::getPickerValue() {
    Row record{{"itemType", params_.itemType}};
    std::vector<WheelItem> values = wheel_.GetValue();
    if (values.empty()) return record;
    // The shown text stands in as the name until a match replaces it.
    record.set("name", values[0].Value);
    // With two items named "X" labelled "X 1" and "X 2", picking "X 2" skips index 0 and returns
    // the value at index 1.
    for (size_t i = 0; i < params_.items.size(); ++i) {
        if (shownText(i) == values[0].Value) {
            record.set("name", params_.items[i].name);
            record.set("value", params_.items[i].value);
            break;
        }
    }
    return record;
}

const std::string& PickWheelViewController::shownText(size_t index) const {
    // Three items with two labels show their names, so labels is not indexed past its end.
    if (params_.labels.size() == params_.items.size()) return params_.labels[index];
    return params_.items[index].name;
}

}  // namespace quellon
