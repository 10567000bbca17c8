#pragma once
// The history list: the saved results of one calculator, newest first, each record a section
// headed by its product name ("name", then "name(1)", "name(2)" for more records of the same
// product). Bandwidth, power and lens records list their labelled values; a system-selector
// record lists "Live View", "Matrix View" and "Recording", each opening that part of the record
// in SystemSelectorResultViewController. The screen only reads.

#include <memory>
#include <string>
#include <vector>

#include "calculators/FieldOfView.h"
#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"

namespace quellon {


class CalculatorDataController;
class DataBaseController;
class ListView;

// The heading of a record of product `name`, given the headings made so far on the screen: the
// name, followed by "(n)" when n earlier headings read `name` before their first "(". A heading
// never repeats an earlier one, so two records never share one section.
std::string historyHeading(const std::string& name, const std::vector<std::string>& earlier);

class HistoryViewController : public Group {
public:
    static constexpr float kBottomMargin = 100;  // the plain lists keep this free at the bottom
    static constexpr float kLabelSize = 24;
    static constexpr float kValueSize = 28;
    static constexpr float kValueWidth = 250;
    static constexpr float kSelectorRowTextSize = 30;
    static constexpr const char* kSelectorHeadingImage = "image/common/blue.png";

    // The screen's `new`: `historyType`, one of the four HISTORY_* calculator kinds. Without a
    // kind it shows an empty list.
    static std::shared_ptr<HistoryViewController> create(const ScreenContext& ctx,
                                                         CalculatorDataController& calculators, DataBaseController& db,
                                                         const SceneParams& params);
    HistoryViewController(const ScreenContext& ctx, CalculatorDataController& calculators, DataBaseController& db,
                          int historyType);

    int historyType() const { return historyType_; }
    const std::vector<std::string>& headings() const { return headings_; }
    const std::shared_ptr<ListView>& list() const { return list_; }

private:
    void build();
    Rows plainRows();
    Rows systemSelectorRows();
    bool onSystemSelectorRow(const TouchEvent& event);

    ScreenContext ctx_;
    CalculatorDataController& calculators_;
    DataBaseController& db_;
    int historyType_ = 0;
    std::vector<std::string> headings_;
    std::vector<FieldOfViewInput> fieldsOfView_;  // the pictures of the lens records listed
    std::string readProblem_;  // why the saved results (or their pictures) could not be read, told once the list shows
    std::shared_ptr<ListView> list_;
};

}  // namespace quellon
