#pragma once
// The running app on its selector, with what the catalogue screens' scenarios share: finding
// a product's row, scrolling it into view with the finger, tapping it or its detail button,
// and reading what a row or the screen shows.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellSupport.h"
#include "catalogue/ProductCompareViewController.h"
#include "catalogue/ProductDataController.h"
#include "catalogue/ProductDetailViewController.h"
#include "catalogue/SelectorViewController.h"
#include "platform/Button.h"
#include "ui/NormalTableView.h"

namespace quellon::test {

class CatalogueScreenTest : public ShellTest {
protected:
    template <class Screen>
    Screen* screen() {
        return dynamic_cast<Screen*>(app->sceneManager.currentGroup());
    }
    SelectorViewController& selector() {
        auto* shown = screen<SelectorViewController>();
        EXPECT_NE(shown, nullptr) << app->sceneManager.currentScene();
        return *shown;
    }
    ListView& selectorList() { return *selector().list(); }
    ProductDataController& data() { return *app->DataController; }

    // The rows of the list shown, each with its product.
    std::vector<std::string> listedModels() {
        std::vector<std::string> models;
        for (const Row& row : data().getProductListData()) models.push_back(row.text("ModelNO"));
        return models;
    }
    // The 1-based index of the first listed product that satisfies `test`; 0 when none does.
    template <class Test>
    int findProduct(Test test, int after = 0) {
        const Rows& list = data().getProductListData();
        for (size_t i = static_cast<size_t>(after); i < list.size(); ++i)
            if (test(list[i])) return static_cast<int>(i + 1);
        return 0;
    }
    ListRow& rowOf(ListView& list, int productIndex) { return *list.rows().at(static_cast<size_t>(productIndex - 1)); }

    // Drags the list a little at a time until the row lies whole below the list's top.
    bool bringIntoView(ListView& list, ListRow& row) {
        const float top = static_cast<float>(list.top) + 40;  // below a stuck section heading
        for (int attempt = 0; attempt < 200; ++attempt) {
            const Bounds box = row.contentBounds();
            if (box.yMin >= top && box.yMax <= Display::kContentHeight) return true;
            const float step = box.yMin < top ? 250.f : -250.f;
            driver().drag(240, 450, 240, 450 + step, 900);  // on a row or a section heading alike
            driver().advance(1500);  // the glide and any bounce come to rest
        }
        return false;
    }
    void tapRow(ListView& list, int productIndex) {
        ListRow& row = rowOf(list, productIndex);
        ASSERT_TRUE(bringIntoView(list, row));
        const Bounds box = row.contentBounds();
        driver().tap(180, (box.yMin + box.yMax) / 2);
        driver().advance(100);
    }
    // Selects the first two listed products that satisfy `kind` (their indexes in `first` and
    // `second`) and opens their comparison; null, with a failure, when it did not open.
    template <class Kind>
    ProductCompareViewController* compareFirstTwo(Kind kind, int& first, int& second) {
        first = findProduct(kind);
        second = findProduct(kind, first);
        EXPECT_GT(second, 0) << "fewer than two such products";
        if (second <= 0) return nullptr;
        tapRow(selectorList(), first);
        tapRow(selectorList(), second);
        EXPECT_TRUE(tapBarButton("compare"));
        settle(*app);
        auto* compare = screen<ProductCompareViewController>();
        EXPECT_NE(compare, nullptr) << app->sceneManager.currentScene();
        return compare;
    }
    // The texts shown in a comparison row's band under the first and under the second product.
    struct CompareColumns {
        std::vector<std::string> left, right;
    };
    CompareColumns compareColumns(const Bounds& band) {
        CompareColumns columns;
        for (const ShownText& shown : textsInBand(band)) {
            const float middle = (shown.bounds.xMin + shown.bounds.xMax) / 2;
            if (std::abs(middle - ProductCompareViewController::kFirstValueCentre) < 5) columns.left.push_back(shown.text);
            if (std::abs(middle - ProductCompareViewController::kSecondValueCentre) < 5)
                columns.right.push_back(shown.text);
        }
        return columns;
    }
    void tapDetail(ListView& list, int productIndex) {
        ListRow& row = rowOf(list, productIndex);
        ASSERT_TRUE(bringIntoView(list, row));
        Button* button = findButton(row, std::to_string(productIndex));
        ASSERT_NE(button, nullptr);
        const Bounds box = button->contentBounds();
        driver().tap((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
        settle(*app);
    }
    static Button* findButton(Group& group, const std::string& id) {
        for (const ObjectPtr& child : group.children()) {
            if (auto* button = dynamic_cast<Button*>(child.get()); button && button->id() == id) return button;
            if (auto* inner = dynamic_cast<Group*>(child.get()))
                if (Button* found = findButton(*inner, id)) return found;
        }
        return nullptr;
    }

    // The picture files of the loaded images a group holds, shown or not.
    static void collectImages(const DisplayObject& object, std::vector<std::string>& images) {
        if (const auto* image = dynamic_cast<const Image*>(&object); image && image->loaded())
            images.push_back(image->data()->key);
        if (const auto* group = dynamic_cast<const Group*>(&object))
            for (const ObjectPtr& child : group->children()) collectImages(*child, images);
    }
    static std::vector<std::string> textsOf(const DisplayObject& object) {
        std::vector<std::string> texts;
        collectTexts(object, texts);
        return texts;
    }
    static std::vector<std::string> imagesOf(const DisplayObject& object) {
        std::vector<std::string> images;
        collectImages(object, images);
        return images;
    }
    static bool showsImage(const DisplayObject& object, const std::string& file) {
        for (const std::string& key : imagesOf(object))
            if (key.size() >= file.size() && key.compare(key.size() - file.size(), file.size(), file) == 0) return true;
        return false;
    }
    // The texts of a group (on screen or not) joined by single spaces: a wrapped text reads whole.
    static std::string joinedText(const DisplayObject& object) { return joinTexts(textsOf(object)); }
    // The shown texts whose middle lies within the band of a row, left to right.
    std::vector<ShownText> textsInBand(const Bounds& band) {
        std::vector<ShownText> found;
        for (const ShownText& shown : driver().textsInReadingOrder()) {
            const float middle = (shown.bounds.yMin + shown.bounds.yMax) / 2;
            if (middle > band.yMin && middle < band.yMax) found.push_back(shown);
        }
        return found;
    }
    // The list row whose record's `field` is `text`; null when none.
    static ListRow* rowWith(ListView& list, const std::string& field, const std::string& text) {
        for (const auto& row : list.rows())
            if (row->data.text(field) == text) return row.get();
        return nullptr;
    }
};

}  // namespace quellon::test
