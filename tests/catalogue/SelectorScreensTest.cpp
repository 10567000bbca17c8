// The selector, the detail sheet and the comparison as an installer uses them in the running
// app on the shipped catalogue: scroll, tap rows, the detail button, the bar's compare button
// and back, reading what each screen shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CatalogueScreenSupport.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

using test::CatalogueScreenTest;

// Goes by the category text, not by a type number. Cameras are simply the rest, because a new one
// is listed under "New Product" and has no common category text to test for.
bool isServer(const Row& row) { return row.text("Category") == "Video Server"; }
bool isCamera(const Row& row) { return !isServer(row); }

// --- Selector ---------------------------------------------------------------------------------

TEST_F(CatalogueScreenTest, TheSelectorListsEveryProductUnderItsCategoryInFirstSeenOrderWithPictures) {
    // The expected headings are worked out from the product list itself: a category is added the
    // first time it appears, so the order is that of the list. A set would lose it. The sizes have
    // to agree first, because rows and products are read below with the same index.
    const Rows& products = data().getProductListData();
    ListView& list = selectorList();
    ASSERT_EQ(list.rows().size(), products.size());
    std::vector<std::string> order;
    for (const Row& product : products)
        if (std::find(order.begin(), order.end(), product.text("Category")) == order.end())
            order.push_back(product.text("Category"));
    EXPECT_EQ(selector().categoryOrder(), order);
    // The servers close the list, which other tests rely on when they take the first row for a
    // camera.
    EXPECT_EQ(order.back(), "Video Server");
    ASSERT_EQ(list.c.size(), order.size());
    EXPECT_TRUE(driver().hasText(order.front()));  // the first heading shows at the top

    // Every product with a cached picture shows it once its row comes near the screen; one
    // without shows none, and no row complains about a missing file.
    std::set<std::string> seenWith, seenWithout;
    // Compares each visible row with the disk: a picture must show exactly when the file for its
    // model exists. Rows that aren't visible are passed over, as their pictures may not be loaded
    // yet. The models go into two sets, so the test can tell afterwards that it met both cases.
    auto checkShownRows = [&] {
        for (size_t i = 0; i < products.size(); ++i) {
            if (!list.rows()[i]->isVisible) continue;
            const std::string model = products[i].text("ModelNO");
            const bool cached = std::filesystem::exists(root / "documents" / (model + ".png"));
            EXPECT_EQ(showsImage(*list.rows()[i], model + ".png"), cached) << model;
            (cached ? seenWith : seenWithout).insert(model);
        }
    };
    checkShownRows();
    // Scrolling to the last row brings other rows near the screen; after a short wait the same
    // check runs on them.
    ASSERT_TRUE(bringIntoView(list, *list.rows().back()));
    driver().advance(100);
    checkShownRows();
    // Without these two checks the test could pass on a catalogue where no picture, or no missing
    // picture, ever came into view.
    EXPECT_FALSE(seenWith.empty());
    EXPECT_FALSE(seenWithout.empty());
    for (const std::string& line : app->console.lines()) EXPECT_EQ(line.find("cannot load image"), std::string::npos) << line;
    // Rows far from the screen have decoded no picture yet.
    size_t unloaded = 0;
    for (size_t i = 0; i < products.size(); ++i)
        if (!showsImage(*list.rows()[i], products[i].text("ModelNO") + ".png")) ++unloaded;
    // The count also includes rows that have no file. Those seen at the two checks make up at most
    // the size of seenWithout, so a larger number means there are rows that were not near the
    // screen and hold no picture.
    EXPECT_GT(unloaded, seenWithout.size());
    saveScreenshot("selector.png");
}

// Leaves the list from a scrolled position with a row selected, opens a sheet and returns. The
// position must survive although the screen is built anew, and the selection must not.
TEST_F(CatalogueScreenTest, OpeningASheetAndComingBackKeepsThePositionAndSelectsNothing) {
    ListView& list = selectorList();
    // A camera far enough down that the list has to scroll to reach it. Positions count from 1 and
    // 0 means none was found, which is why the product is read at the position minus one.
    const int camera = findProduct(isCamera, 12);
    ASSERT_GT(camera, 0);
    tapRow(list, camera - 2);  // selected before leaving: forgotten on the way back
    tapDetail(list, camera);
    // A copy, so the values compared later don't depend on the list staying as it is.
    const Row product = data().getProductListData()[static_cast<size_t>(camera - 1)];
    // The position stored on leaving. It is smaller than the list's top edge once the list has
    // moved up, which confirms that there is something to restore.
    const float leftAt = static_cast<float>(*scenes().getTableViewPosition());
    EXPECT_LT(leftAt, list.top);

    EXPECT_EQ(app->sceneManager.currentScene(), "ProductDetailViewController");
    EXPECT_EQ(title(), product.text("ProductName"));
    EXPECT_TRUE(driver().hasText("Sensor"));
    saveScreenshot("detail-camera-sheet.png");
    EXPECT_EQ(data().getCachData().ModelNO.value.text(), product.text("ModelNO"));  // the calculators' product now

    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    ASSERT_EQ(app->sceneManager.currentScene(), "SelectorViewController");
    ListView& back = selectorList();
    EXPECT_NE(&back, &list);  // a new screen
    // The new list must stand where the old one was left, so the stored position has to be applied
    // when the screen is built.
    EXPECT_FLOAT_EQ(back.y, leftAt);
    EXPECT_EQ(back.getSelectedCount(), 0u);
    // The overlay image marks a selected row. Checking it as well as the count catches a row that
    // still looks selected after the selection is gone.
    for (const auto& row : back.rows()) ASSERT_FALSE(row->overImage->isVisible) << row->data.text("name");
    EXPECT_TRUE(scenes().button("compare")->isVisible);
}

// The selection holds two rows at most. The third tap pushes out the oldest one, so after rows 1,
// 2 and 3 it holds 2 and 3 in the order they were tapped; the marks must follow.
TEST_F(CatalogueScreenTest, TappingRowsKeepsTheLastTwoSelectedAndATapOnASelectedRowUnselectsIt) {
    ListView& list = selectorList();
    for (int index : {1, 2, 3}) tapRow(list, index);
    ASSERT_EQ(list.getSelectedCount(), 2u);
    EXPECT_EQ(list.getSelectedObject()[0]->id, 2);
    EXPECT_EQ(list.getSelectedObject()[1]->id, 3);
    EXPECT_FALSE(rowOf(list, 1).overImage->isVisible);
    EXPECT_TRUE(rowOf(list, 3).overImage->isVisible);
    saveScreenshot("selector-two-selected.png");

    // A second tap on row 3 takes it out again and leaves one row, too few to compare, so the
    // button answers with a message and the screen stays.
    tapRow(list, 3);
    EXPECT_EQ(list.getSelectedCount(), 1u);
    EXPECT_FALSE(rowOf(list, 3).overImage->isVisible);
    ASSERT_TRUE(tapBarButton("compare"));
    // The message needs a moment to appear, so time moves on before its text is read.
    driver().advance(400);
    EXPECT_EQ(toastText(), "Please select two products at least");
    EXPECT_EQ(app->sceneManager.currentScene(), "SelectorViewController");
}

// Follows the selection all the way into the comparison: with three taps the first is dropped, and
// the other two must arrive in the order tapped, each with its name, model number and picture.
TEST_F(CatalogueScreenTest, ThreeTapsThenCompareComparesTheSecondAndThird) {
    ListView& list = selectorList();
    // Copied because it is still needed after the selector has been left.
    const Rows products = data().getProductListData();
    // Three cameras, the last two with pictures where the list has them.
    auto hasPicture = [&](const Row& row) {
        return isCamera(row) && std::filesystem::exists(root / "documents" / (row.text("ModelNO") + ".png"));
    };
    // The finder gives 0 when nothing matches, and the lower limits then supply a row. If it found
    // nothing twice, the taps would go to rows 1, 2 and 3; with finds at 5 and 9 they go to 1, 5
    // and 9. Either way the three rows differ and come in rising order.
    const int second = std::max(2, findProduct(hasPicture, 1));
    const int third = std::max(second + 1, findProduct(hasPicture, second));
    for (int index : {1, second, third}) tapRow(list, index);
    // Kept to show that a comparison leaves the calculators' product alone, unlike opening a
    // detail sheet.
    const std::string currentBefore = data().getCachData().ModelNO.value.text();
    ASSERT_TRUE(tapBarButton("compare"));
    test::settle(*app);

    auto* compare = screen<ProductCompareViewController>();
    ASSERT_NE(compare, nullptr) << app->sceneManager.currentScene();
    EXPECT_EQ(title(), "Compare");
    const Row& secondProduct = products[static_cast<size_t>(second - 1)];
    const Row& thirdProduct = products[static_cast<size_t>(third - 1)];
    EXPECT_EQ(compare->names().value1, secondProduct.text("ModelNO"));
    EXPECT_EQ(compare->names().value2, thirdProduct.text("ModelNO"));
    EXPECT_EQ(data().getCachData().ModelNO.value.text(), currentBefore);  // comparing changes no current product
    // The header shows both names (their first words at least) and both pictures.
    for (const Row* product : {&secondProduct, &thirdProduct}) {
        const std::string name = product->text("ProductName");
        // Long names may be cut, so just the first word is looked for. In a name without a space
        // the search gives npos, and substr then takes the whole name.
        EXPECT_TRUE(driver().hasTextContaining(name.substr(0, name.find(' ')))) << driver().dump();
        const std::string model = product->text("ModelNO");
        // A product without a cached picture must show none; the expectation follows the file, so
        // the test holds for both cases.
        EXPECT_EQ(showsImage(*compare, model + ".png"), std::filesystem::exists(root / "documents" / (model + ".png")));
    }
    // Each model number stands under its own product's name, above the sheet, so two products
    // whose names are cut alike still read differently.
    const float sheetTop = compare->list()->contentBounds().yMin;
    for (auto [product, centre] : {std::pair{&secondProduct, ProductCompareViewController::kFirstProductCentre},
                                   std::pair{&thirdProduct, ProductCompareViewController::kSecondProductCentre}}) {
        std::optional<ShownText> model = driver().findText(product->text("ModelNO"));
        ASSERT_TRUE(model) << product->text("ModelNO") << driver().dump();
        // Compares the middle of the text with the middle of the product's column, allowing a
        // difference of 1 for rounding.
        EXPECT_NEAR((model->bounds.xMin + model->bounds.xMax) / 2, centre, 1);
        std::optional<ShownText> nameStart;
        // Texts come in reading order, so the first match is the top line of the product's name. A
        // match lies within 2 of the column's centre and starts below the navigation bar; without
        // that second condition the screen title could be taken for the name.
        for (const ShownText& shown : driver().textsInReadingOrder())
            if (!nameStart && std::abs((shown.bounds.xMin + shown.bounds.xMax) / 2 - centre) < 2 &&
                shown.bounds.yMin > app->screen.navigationBarHeight)
                nameStart = shown;
        ASSERT_TRUE(nameStart);
        EXPECT_GT(model->bounds.yMin, nameStart->bounds.yMax) << "under the name";
        EXPECT_LE(model->bounds.yMax, sheetTop) << "above the sheet";
    }
    saveScreenshot("compare-two-cameras.png");

    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    EXPECT_EQ(selectorList().getSelectedCount(), 0u);
}

// Selecting rows of different kinds is allowed, and both stay selected; the refusal comes when the
// compare button is pressed. Row 1 serves as the camera because the servers are listed last.
TEST_F(CatalogueScreenTest, ACameraWithAVideoServerAskForTwoOfOneKind) {
    ListView& list = selectorList();
    const int server = findProduct(isServer);
    ASSERT_GT(server, 0);
    tapRow(list, 1);
    tapRow(list, server);
    ASSERT_EQ(list.getSelectedCount(), 2u);
    ASSERT_TRUE(tapBarButton("compare"));
    driver().advance(400);
    EXPECT_EQ(toastText(), "Please select two same type of products");
    EXPECT_EQ(app->sceneManager.currentScene(), "SelectorViewController");
}

// Opens the comparison of the first two servers in the list; the helper reports their positions
// through first and second, and these are used below to look up what each column should show.
TEST_F(CatalogueScreenTest, TwoVideoServersCompareTheirCompressionsAndChannelsColumnByColumn) {
    int first = 0, second = 0;
    auto* compare = compareFirstTwo(isServer, first, second);
    ASSERT_NE(compare, nullptr);
    ListView& sheet = *compare->list();
    ASSERT_EQ(sheet.c.size(), 5u);
    EXPECT_EQ(sheet.c.front()->category, "Compression");
    EXPECT_TRUE(driver().hasText("Compression"));
    for (const char* label : {"H.264", "MPEG4", "MJPEG", "No. of channels"}) {
        ListRow* row = rowWith(sheet, "name", label);
        ASSERT_NE(row, nullptr) << label;
        EXPECT_EQ(row->data.text("category"), "Compression");
        // These rows must be on the screen without scrolling, so the Compression section has to be
        // at the top.
        EXPECT_TRUE(row->isShown()) << label;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // row's text begins with the label.
        EXPECT_EQ(joinedText(*row).rfind(label, 0), 0u) << joinedText(*row);  // its label first, maybe wrapped
    }
    // Each product's channel count stands in its own column.
    const Rows& products = data().getProductListData();
    // Reads the expected count straight from the database, not from the sheet under test, so an
    // error in building the sheet can't hide itself.
    auto channels = [&](int index) {
        return app->DBController->getNoOfChannelsOfModel(products[static_cast<size_t>(index - 1)].text("ModelNO"))
            .front()
            .text("AttributeName");
    };
    ListRow* row = rowWith(sheet, "name", "No. of channels");
    const CompareColumns columns = compareColumns(row->contentBounds());
    // Each side must hold exactly one text. A count drawn in the wrong column would leave one side
    // with two texts or none.
    EXPECT_EQ(columns.left, std::vector<std::string>{channels(first)}) << driver().dump();
    EXPECT_EQ(columns.right, std::vector<std::string>{channels(second)});
}

// Each column of the comparison shows its own product's values: in every shown row where the
// two cameras differ, the left column holds the first one's value and the right the second one's.
TEST_F(CatalogueScreenTest, EachColumnOfTheComparisonShowsItsOwnProductsValues) {
    int first = 0, second = 0;
    auto* compare = compareFirstTwo(isCamera, first, second);
    ASSERT_NE(compare, nullptr);
    ListView& sheet = *compare->list();
    int differing = 0;
    for (const auto& row : sheet.rows()) {
        const std::string one = row->data.text("data1"), two = row->data.text("data2");
        // Rows with equal values can't show whether the columns are swapped, and rows with an
        // empty side have nothing to compare, so both are passed over. Three differing rows are
        // enough; after that the loop runs on without further checks.
        if (one.empty() || two.empty() || one == two || differing == 3) continue;
        // The row has to be on the screen first, because the columns are read from what is drawn
        // inside its bounds.
        ASSERT_TRUE(bringIntoView(sheet, *row)) << row->data.text("name");
        const CompareColumns columns = compareColumns(row->contentBounds());
        if (columns.left.size() != 1 || columns.right.size() != 1) continue;  // a mark, or a wrapped text
        EXPECT_EQ(columns.left[0], one) << row->data.text("name");
        EXPECT_EQ(columns.right[0], two) << row->data.text("name");
        ++differing;
    }
    // The loop skips many rows, so this makes sure that at least one pair was really compared.
    EXPECT_GT(differing, 0) << "no row where the two cameras differ in a one-line text";
}

TEST_F(CatalogueScreenTest, AnEmptyListSaysSoAndCompareAsksForTwoProducts) {
    // Cube cameras never zoom 18 times.
    data().setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1);
    data().setFilterWhenPickOver(FILTER_NC_CATEGORY, "Cube type", 78);
    data().setFilterWhenPickOver(FILTER_OPTICAL_ZOOM, "18x above", 92);
    // The search fills the product list at once, but the selector on the screen was built from the
    // earlier one. Going to another screen and back has it built again from the empty list.
    data().filteSelector();
    ASSERT_TRUE(data().getProductListData().empty());
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(chooseFromMenu("Selector"));
    EXPECT_TRUE(driver().hasTextContaining("There is no product which is matched."));
    // The message stands whole on the screen, wrapped where one line would be wider.
    for (const ShownText& shown : driver().texts()) {
        EXPECT_GE(shown.bounds.xMin, 0) << shown.text;
        EXPECT_LE(shown.bounds.xMax, app->screen._W) << shown.text;
    }
    saveScreenshot("selector-empty.png");
    EXPECT_TRUE(selectorList().rows().empty());
    // With no rows there can be no selection, and the button must give the same answer as for a
    // single selected product.
    ASSERT_TRUE(tapBarButton("compare"));
    driver().advance(400);
    EXPECT_EQ(toastText(), "Please select two products at least");
}

// --- Sheet values and row sizes ---------------------------------------------------------------

class SheetScreenTest : public CatalogueScreenTest {
protected:
    // Starts from the real sheet of the first camera, so labels, sections and order are the true
    // ones. The tests get their own copy and can overwrite single values without touching the
    // catalogue.
    SpecSheet cameraSheet() {
        const int camera = findProduct(isCamera);
        return data().buildSpecSheet(data().getProductListData()[static_cast<size_t>(camera - 1)].text("ModelNO"), false);
    }
    // Opens the detail screen directly with a given sheet, without going through the selector, so
    // a test can show values that no product has. The sheet travels under the name "productData",
    // which the screen looks for.
    ListView& openSheet(const SpecSheet& sheet) {
        SceneParams params;
        params.set("productData", sheet);
        scenes().changeScene({"ProductDetailViewController", "Sheet"}, params);
        test::settle(*app);
        auto* detail = screen<ProductDetailViewController>();
        EXPECT_NE(detail, nullptr);
        return *detail->list();
    }
};

// Puts different values into one row and checks how it is drawn. "True" in either spelling gives
// the check mark, "False" the cross, an absent value a dash, and other text appears as it is.
TEST_F(SheetScreenTest, YesNoValuesShowAsCheckMarkOrCrossAndMissingOnesAsADash) {
    struct Case {
        std::optional<std::string> wdr;
        const char* image;  // null: text
        const char* text;
    };
    const std::vector<Case> cases = {
        {"True", "image/common/xo.png", nullptr},
        {"False", "image/common/x.png", nullptr},
        {"TRUE", "image/common/xo.png", nullptr},
        {std::nullopt, nullptr, "-"},
        {"120 dB", nullptr, "120 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wdr.value_or("absent"));
        // A fresh sheet for each case, so the value written by the previous one can't carry over.
        SpecSheet sheet = cameraSheet();
        sheet["WDR"].value = c.wdr;
        ListView& list = openSheet(sheet);
        ListRow* row = rowWith(list, "name", "WDR");
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(bringIntoView(list, *row));
        // Taken after scrolling, since the bounds are those on the screen and move with the list.
        const Bounds band = row->contentBounds();
        std::vector<ShownText> texts = textsInBand(band);
        if (c.image) {
            EXPECT_TRUE(showsImage(*row, c.image));
            // With an image in the value's place the label is the only text left in the row; in
            // the other branch there are two, the label and then the value.
            ASSERT_EQ(texts.size(), 1u);
        } else {
            EXPECT_FALSE(showsImage(*row, "image/common/xo.png") || showsImage(*row, "image/common/x.png"));
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1].text, c.text);
        }
        EXPECT_EQ(texts[0].text, "WDR");
        ListRow* fps = rowWith(list, "name", "Max FPS");
        ASSERT_NE(fps, nullptr);
        EXPECT_FALSE(showsImage(*fps, "image/common/xo.png"));  // a frame rate is always text
        // Closes this sheet so that the next round starts from the same screen.
        ASSERT_TRUE(driver().pressBack());
        test::settle(*app);
    }
}

// A long value must make its own row taller and leave its neighbours at the normal height of 68.
// Here the sheet's key is "MinimumIllumination", while the row is found by its label, which has a
// space.
TEST_F(SheetScreenTest, ALongMinimumIlluminationWrapsAndOnlyItsRowGrows) {
    SpecSheet sheet = cameraSheet();
    sheet["MinimumIllumination"].value = "Color: 0.05 Lux @ F1.2, B/W: 0.005 Lux @ F1.2, 0 Lux with IR illuminator on";
    // Fixes the value, so this row is a short one whatever the chosen camera has stored.
    sheet["WDR"].value = "True";
    ListView& list = openSheet(sheet);
    ListRow* illumination = rowWith(list, "name", "Minimum Illumination");
    ASSERT_NE(illumination, nullptr);
    EXPECT_GT(illumination->height(), 68);
    ASSERT_TRUE(bringIntoView(list, *illumination));
    // The label counts as one text and each wrapped line as another, so four texts mean three
    // lines or more.
    EXPECT_GE(textsInBand(illumination->contentBounds()).size(), 4u) << "the label and three lines or more";
    for (const char* shortRow : {"WDR", "Max FPS", "Audio support", "DI/DO"}) {
        ListRow* row = rowWith(list, "name", shortRow);
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(row->height(), 68) << shortRow;
    }
    saveScreenshot("detail-long-illumination.png");
}

// The headings must follow the order of the sheet's rows, not the alphabet: "Sensor" comes first
// and "Audio" fourth. The 35 rows show that none is lost between the sheet and the screen.
TEST_F(SheetScreenTest, ACameraSheetListsItsSectionsInSheetOrder) {
    ListView& list = openSheet(cameraSheet());
    std::vector<std::string> sections;
    for (const auto& header : list.c) sections.push_back(header->category);
    EXPECT_EQ(sections, (std::vector<std::string>{"Sensor", "Compression", "Video", "Audio", "Optical", "System",
                                                  "Power", "Connection"}));
    EXPECT_EQ(list.rows().size(), 35u);
}

// Opens the comparison with the names alone. The screen must still come up and show them, leave
// the sheet empty, and write the name of the missing parameter to the console.
TEST_F(SheetScreenTest, ACompareWithoutPicturesShowsOnlyTheNamesAndMissingParametersAreNamed) {
    ProductCompareNames names{"First Camera", "Second Camera", "NO-SUCH-1", "NO-SUCH-2"};
    SceneParams params;
    params.set("productName", names);
    scenes().changeScene({"ProductCompareViewController", "Compare"}, params);
    test::settle(*app);
    auto* compare = screen<ProductCompareViewController>();
    ASSERT_NE(compare, nullptr);
    EXPECT_TRUE(driver().hasText("First Camera"));
    EXPECT_TRUE(driver().hasText("Second Camera"));
    EXPECT_FALSE(showsImage(*compare, "NO-SUCH-1.png"));
    EXPECT_TRUE(compare->list()->rows().empty());
    EXPECT_TRUE(app->console.contains("ProductCompareViewController: parameter productData is missing"));
    // A model without a picture file is an ordinary case, so it must not leave a loading error in
    // the console.
    for (const std::string& line : app->console.lines()) EXPECT_EQ(line.find("cannot load image"), std::string::npos);
}

}  // namespace
}  // namespace quellon
