// Two models under one name, on the running app over a small catalogue: the selector's rows,
// the sheet's title and the calculators' device and lens pickers show the model numbers of
// those two and nothing more for any other name, and a pick of the second model computes with
// that model and stores its record as before (the name, and the model number as its value).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CatalogueScreenSupport.h"
#include "calculators/CalculatorScreenSupport.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

// Two domes of one name (D-100, D-101; D-101 draws more power and takes two tele lenses of one
// name, L-8 and L-9) and a bullet of a name of its own.
template <class Screens>
class SharedNames : public Screens {
protected:
    void SetUp() override {
        // The shipped pictures, fonts and sounds, with a catalogue of only the rows below.
        const std::filesystem::path resources = test::emptyCatalogueResources(this->root / "resources");
        for (const char* folder : {"fonts", "image", "sound"})
            std::filesystem::create_directory_symlink(test::sourceResources() / folder, resources / folder);
        this->app = std::make_unique<App>(test::offlineOptions(this->root, resources));
        ASSERT_TRUE(this->app->DBController->initDB());
        sql("INSERT INTO Attribute VALUES (74, 'Fixed box', 'choice', 0, 0, 0, NULL, NULL, NULL)");
        sql("INSERT INTO Attribute VALUES (75, 'Bullet type', 'choice', 0, 0, 0, NULL, NULL, NULL)");
        camera("D-100", "Car park dome", 74);
        camera("D-101", "Car park dome", 74);
        camera("B-200", "Fence bullet", 75);
        product("L-8", "Tele lens", 21);
        product("L-9", "Tele lens", 21);
        sql("INSERT INTO ProductAndAccessory VALUES ('D-101', 'L-8'), ('D-101', 'L-9')");
        sql("INSERT INTO ProductPower (ModelNO, DC, AC, PoE, MaxW) VALUES "
            "('D-100', 12, 0, 'true', 6.5), ('D-101', 12, 0, 'true', 9.5), ('B-200', 12, 0, 'true', 12.95)");
        sql("INSERT INTO ProductLens (ModelNO, FocalLengthMin, FocalLengthMax, SensorSize) VALUES "
            "('D-100', 3, 9, 4.8), ('D-101', 3, 9, 4.8), ('B-200', 4, 8, 4.8), ('L-8', 8, 16, 4.8), "
            "('L-9', 12, 40, 4.8)");
        ASSERT_TRUE(test::startToSelector(*this->app)) << this->app->driver.dump();
    }

    void sql(const std::string& statement, const std::vector<Value>& params = {}) {
        Database& db = this->app->DBController->productDB();
        ASSERT_EQ(db.exec(statement, params), 0) << statement << ": " << db.errorMessage();
    }
    void product(const std::string& model, const std::string& name, int classId) {
        sql("INSERT INTO Product (ModelNO, CreateDate, ModifyDate, ProductClassID, ProductName, Status, Sort, "
            "SpecType, RowNumber, QuellonStatus) VALUES (?, '2010-01-01', '2010-01-01', ?, ?, 1, 0, 0, 0, 'true')",
            {model, classId, name});
    }
    void camera(const std::string& model, const std::string& name, int category) {
        product(model, name, 7);
        sql("INSERT INTO ProductAttribute VALUES (?, 4, ?, ?, 1)",
            {model, std::to_string(category), std::to_string(category)});
    }
};

bool within(const DisplayObject& object, const DisplayObject& group) {
    for (const DisplayObject* o = &object; o; o = o->parent())
        if (o == &group) return true;
    return false;
}

using SharedNameSelector = SharedNames<test::CatalogueScreenTest>;
using SharedNameCalculators = SharedNames<test::CalculatorScreenTest>;

TEST_F(SharedNameSelector, RowsAndTheSheetsTitleShowTheModelNumberOnlyWhereTheNameIsShared) {
    struct Case {
        std::string model;
        std::vector<std::string> rowTexts;  // the row's name lines, then its model number's
        std::string title;
    };
    const std::vector<Case> cases = {
        {"D-100", {"Car park dome", "D-100"}, "Car park dome (D-100)"},
        {"D-101", {"Car park dome", "D-101"}, "Car park dome (D-101)"},
        {"B-200", {"Fence bullet"}, "Fence bullet"},
    };
    auto indexOf = [&](const std::string& model) {
        return findProduct([&](const Row& product) { return product.text("ModelNO") == model; });
    };
    for (const Case& c : cases) {
        ListView& list = selectorList();
        ASSERT_GT(indexOf(c.model), 0) << c.model;
        ListRow& row = rowOf(list, indexOf(c.model));
        ASSERT_TRUE(bringIntoView(list, row));
        EXPECT_EQ(textsOf(row), c.rowTexts) << c.model;
        // The model number stands under the name, inside the row.
        if (c.rowTexts.size() == 2) {
            std::optional<ShownText> name, model;
            for (const ShownText& shown : driver().textsInReadingOrder()) {
                if (!shown.object || !within(*shown.object, row)) continue;
                (shown.text == c.model ? model : name) = shown;
            }
            ASSERT_TRUE(name && model) << c.model;
            EXPECT_GE(model->bounds.yMin, name->bounds.yMax - 1) << c.model;
            EXPECT_LE(model->bounds.yMax, row.contentBounds().yMax) << c.model;
        }
        if (c.model == "D-101") saveScreenshot("catalogue/selector-shared-names.png");

        tapDetail(list, indexOf(c.model));
        EXPECT_EQ(app->sceneManager.currentScene(), "ProductDetailViewController");
        EXPECT_EQ(title(), c.title);
        if (c.model == "D-101") saveScreenshot("catalogue/sheet-shared-name.png");
        ASSERT_TRUE(tapBarButton("back"));
        test::settle(*app);
    }
}

// The device picker of Power: the two domes with their model numbers, the bullet as it is; the
// second dome picked is the one computed, and the record keeps the name with its model number
// as the value, as records always have. The wheel opens again on the dome picked.
TEST_F(SharedNameCalculators, TheDevicePickerTellsTheDomesApartAndThePickComputesWithItsModel) {
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(openPicker("Device"));
    for (const char* label : {"D-100 · Car park dome", "D-101 · Car park dome", "Fence bullet"})
        EXPECT_TRUE(driver().hasText(label)) << label << "\n" << screenText();
    EXPECT_FALSE(screenHas("B-200")) << screenText();
    saveScreenshot("calculators/device-picker-shared-names.png");
    ASSERT_TRUE(pickOnWheel("Fence bullet"));
    EXPECT_EQ(rowValue("Device"), "Fence bullet");

    ASSERT_TRUE(choose("Device", "D-101 · Car park dome"));
    EXPECT_EQ(rowValue("Device"), "D-101 · Car park dome");
    const PowerData& record = app->CalculatorDataController->PowerData;
    EXPECT_EQ(record.Model, (Choice{"Car park dome", "D-101"}));
    saveScreenshot("calculators/power-shared-name.png");
    ASSERT_TRUE(openPicker("Device"));
    EXPECT_EQ(wheelSelection(), "D-101 · Car park dome");
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);

    ASSERT_TRUE(submit());
    const auto result = app->CalculatorDataController->getCalculatedResult(HISTORY_POWER);
    ASSERT_TRUE(result);
    const ResultRecord& power = std::get<ResultRecord>(*result);
    EXPECT_EQ(power.value("ModelNO").text(), "D-101");
    EXPECT_EQ(power.value("MAX").toReal(), 9.5) << "the first dome draws 6.5 W";
}

// The lens picker of Lens: the second dome's two tele lenses by their model numbers, "Default"
// as it is; the second lens picked is the one whose focal range the screen takes.
TEST_F(SharedNameCalculators, TheLensPickerTellsTheLensesApartAndThePickIsThatLens) {
    ASSERT_TRUE(chooseFromMenu("Lens"));
    ASSERT_TRUE(choose("Device", "D-101 · Car park dome"));
    ASSERT_TRUE(openPicker("Lens"));
    for (const char* label : {"Default", "L-8 · Tele lens", "L-9 · Tele lens"})
        EXPECT_TRUE(driver().hasText(label)) << label << "\n" << screenText();
    ASSERT_TRUE(pickOnWheel("L-9 · Tele lens"));
    EXPECT_EQ(rowValue("Lens"), "L-9 · Tele lens");
    const LensData& record = app->CalculatorDataController->LensData;
    EXPECT_EQ(record.Lens, (Choice{"Tele lens", "L-9"}));
    EXPECT_EQ(record.FocalLength.value.toReal(), 12) << "L-8 starts at 8 mm";
    saveScreenshot("calculators/lens-shared-name.png");
}

}  // namespace
}  // namespace quellon
