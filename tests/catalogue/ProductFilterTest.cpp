/*
 * Checks the product filter at two levels. The first tests look at the filter record and its table
 * of items without a database; the rest set items through the data controller, run the search and
 * read the product list it leaves behind. The filter keeps its settings from one search to the
 * next, so the longer tests build on what earlier steps have set until they reset it.
 */
#include "catalogue/CatalogueFixture.h"

#include "records/AppConstant.h"

namespace quellon {
namespace {

using Strings = std::vector<std::string>;

// Walks the item table and follows each entry to its field in a fresh record. Check items start as
// "NO" and pickers as "All", both with the value 0, and a record in that state counts as not set.
TEST(ProductFilterRecord, StartsAtItsDefaultsAndListsEveryItemOnce) {
    FilterRecord filter = FilterRecord::defaults();
    EXPECT_EQ(filter.Type, (Choice{"All", 0}));
    int checks = 0, pickers = 0;
    std::vector<int> types;
    for (const FilterItemInfo& item : filterItems()) {
        types.push_back(item.itemType);
        const Choice& choice = *filterChoice(filter, item);
        const Choice expected = item.kind == FilterKind::Check ? Choice{"NO", 0} : Choice{"All", 0};
        EXPECT_EQ(choice, expected) << item.label;
        // The conditional picks which of the two counters the increment applies to.
        ++(item.kind == FilterKind::Check ? checks : pickers);
    }
    EXPECT_EQ(checks, 25);
    EXPECT_EQ(pickers, 11);
    // Sorting puts equal types side by side, so one search for equal neighbours finds a type
    // listed twice. Lookup by type relies on there being no such pair.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(std::adjacent_find(types.begin(), types.end()), types.end());
    EXPECT_FALSE(isFilterSet(filter));
}

// These texts are shown to the user and are pinned letter by letter. The filter says "Build-in
// illuminator" where the sheet says "Built-in illuminator", and the server items have labels and
// sections of their own, so a shared list of texts would not do.
TEST(ProductFilterRecord, ScreenRowsKeepTheirOwnSpellingsAndSections) {
    struct Expected {
        int itemType;
        const char* label;
        const char* section;
    } expected[] = {
        {DATA_TYPE, "Type", "Product Characteristics"},
        {FILTER_BUILD_IN_ILLUMINATOR, "Build-in illuminator", "Basic Filter"},
        {FILTER_CHANGABLE_LENS, "Changable lens", "Advance Filter"},
        {FILTER_VARI_FOCAL, "Vari focal", "Advance Filter"},
        {FILTER_VIEW_ANGLE, "View angle (horizontal)", "Advance Filter"},
        {FILTER_RS485, "RS485", "System"},
        {FILTER_VANDAL_RESISTANCE, "Vandal resistance", "Housing"},
        {FILTER_VS_NO_OF_CHANNELS, "No. of channels", "Basic Filter"},
        {FILTER_VS_PTZ_RS485, "PTZ support/RS485", "Advance Filter"},
        {FILTER_VS_LOCAL_STORAGE, "Local storage", "Advance Filter"},
    };
    for (const Expected& e : expected) {
        const FilterItemInfo* item = findFilterItem(e.itemType);
        ASSERT_NE(item, nullptr) << e.label;
        EXPECT_STREQ(item->label, e.label);
        EXPECT_STREQ(item->section, e.section) << e.label;
    }
    // A model is something to pick in the calculators, not a filter item, so the lookup answers
    // null.
    EXPECT_EQ(findFilterItem(DATA_MODEL), nullptr);
}

class ProductFilterTest : public test::CatalogueFixture {
protected:
    // The products differ in just the points the searches ask about. The base setup runs first
    // because the helpers need its database, and the list is filled last because it is built from
    // the rows present at that moment.
    void SetUp() override {
        CatalogueFixture::SetUp();
        camera("NEW-MJ", 75, "-1 months");  // new, with MJPEG
        compression("NEW-MJ", 24);
        camera("BOX-ALL", 74);
        // The one camera with three compressions, and so the one that can pass a filter asking for
        // all of them.
        for (int code : {24, 26, 23}) compression("BOX-ALL", code);
        attribute("BOX-ALL", 82, "135");
        attribute("BOX-ALL", 6, "84");
        attribute("BOX-ALL", 94, "True");
        attribute("BOX-ALL", 90, "True");
        // Only the white light is stored; asking for the infrared one must miss this camera.
        attribute("BOX-ALL", 81, "True");
        camera("BULLET-H", 75);
        compression("BULLET-H", 23);
        attribute("BULLET-H", 82, "135");
        product("VS-4", 13);
        attribute("VS-4", 117, "119");
        attribute("VS-4", 131, "True");
        product("VS-1", 14);
        attribute("VS-1", 117, "118");
        data.initSelectorData();
    }
    // Searches with the filter as it stands and resets nothing, so a later call in the same test
    // still sees the earlier settings.
    Strings search() {
        data.filteSelector();
        return models(data.getProductListData());
    }
    // NEW-MJ leads as a new product although its category 75 comes after 74 in the rest of the
    // list; the servers close it.
    const Strings fullList{"NEW-MJ", "BOX-ALL", "BULLET-H", "VS-4", "VS-1"};
};

// The pointer leads into the live record, so changes made by the setters show through it. A check
// setter used on a picker, or the reverse, must change nothing: the MJPEG item stays at 1 when 7
// is picked for it.
TEST_F(ProductFilterTest, ItemsAreTheRecordsOwnAndSettersIgnoreItemsOfTheOtherKind) {
    Choice* mjpeg = data.getFilterDataAtItem(FILTER_MJPEG);
    ASSERT_NE(mjpeg, nullptr);
    EXPECT_EQ(data.getFilterDataAtItem(DATA_MODEL), nullptr);

    data.setFilterItemByCheck(FILTER_MJPEG, 1);
    EXPECT_EQ(*mjpeg, (Choice{"NO", 1}));  // checking changes the value only
    data.setFilterItemByCheck(FILTER_DAY_AND_NIGHT, 1);
    EXPECT_EQ(*data.getFilterDataAtItem(FILTER_DAY_AND_NIGHT), (Choice{"All", 0}));
    data.setFilterWhenPickOver(FILTER_MJPEG, "picked", 7);
    EXPECT_EQ(*mjpeg, (Choice{"NO", 1}));
    data.setFilterWhenPickOver(FILTER_VS_NO_OF_CHANNELS, "4", 119);
    EXPECT_EQ(data.filter().VS.NO_OF_CHANNELS, (Choice{"4", 119}));
    data.setFilterWhenPickOver(DATA_TYPE, "Video Server", 2);
    EXPECT_EQ(data.filter().Type, (Choice{"Video Server", 2}));

    data.resetFilter();
    EXPECT_EQ(data.filter().Type, (Choice{"All", 0}));
    EXPECT_EQ(data.filter().NC.MJPEG, (Choice{"NO", 0}));
    EXPECT_EQ(data.filter().VS.NO_OF_CHANNELS, (Choice{"All", 0}));
}

// The choices for the category depend on the type chosen at that moment: none while it is "All",
// the full list once it is "Network Camera". Here the type list begins with "All", unlike the one
// for the calculators. Check items have no choices at all.
TEST_F(ProductFilterTest, PickerChoicesOfferTheCategoryOnlyForCameras) {
    EXPECT_EQ(data.getAvailableItemsOfFilter(FILTER_NC_CATEGORY), std::nullopt);
    data.setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1);
    ASSERT_TRUE(data.getAvailableItemsOfFilter(FILTER_NC_CATEGORY));
    EXPECT_EQ(data.getAvailableItemsOfFilter(FILTER_NC_CATEGORY)->back(), (Choice{"Speed domes", 77}));
    EXPECT_EQ(data.getAvailableItemsOfFilter(DATA_TYPE),
              (Choices{{"All", 0}, {"Network Camera", 1}, {"Video Server", 2}}));
    EXPECT_EQ(data.getAvailableItemsOfFilter(FILTER_BUILD_IN_ILLUMINATOR),
              (Choices{{"All", 0}, {"Infrared LED", 80}, {"White light LED", 81}}));
    EXPECT_EQ(data.getAvailableItemsOfFilter(FILTER_VS_POWER_OVER_ETHERNET),
              data.getAvailableItemsOfFilter(FILTER_POWER_OVER_ETHERNET));
    EXPECT_EQ(data.getAvailableItemsOfFilter(FILTER_MJPEG), std::nullopt);
}

// One long sequence on a single filter: the type decides which group of items is looked at, and
// the settings of the other group stay stored without effect. The steps depend on each other and
// can't be reordered.
TEST_F(ProductFilterTest, SearchFollowsTheTypeAndWhetherItsItemsAreSet) {
    // "All" ignores every other item.
    data.setFilterItemByCheck(FILTER_H_264, 1);
    data.setFilterItemByCheck(FILTER_VS_AUDIO_SUPPORT, 1);
    EXPECT_EQ(search(), fullList);
    data.resetFilter();

    // Cameras, nothing set (the category "All" doesn't count): the full camera list.
    data.setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1);
    data.setFilterWhenPickOver(FILTER_NC_CATEGORY, "All", 0);
    EXPECT_EQ(search(), (Strings{"NEW-MJ", "BOX-ALL", "BULLET-H"}));
    EXPECT_EQ(categories(data.getProductListData())[0], "New Product");

    // MJPEG alone: grouped by the category text of the feed, no "New Product" (in the
    // compression step's order, which groups by model number).
    data.setFilterItemByCheck(FILTER_MJPEG, 1);
    // BULLET-H has another compression and drops out.
    EXPECT_EQ(search(), (Strings{"BOX-ALL", "NEW-MJ"}));
    EXPECT_EQ(categories(data.getProductListData()), (Strings{"xml-74", "xml-75"}));

    // A category alone, without compressions.
    data.setFilterItemByCheck(FILTER_MJPEG, 0);
    // With MJPEG cleared, category 75 alone decides: BULLET-H returns and BOX-ALL, in category 74,
    // goes.
    data.setFilterWhenPickOver(FILTER_NC_CATEGORY, "Bullet type", 75);
    EXPECT_EQ(search(), (Strings{"NEW-MJ", "BULLET-H"}));

    // Camera items wait while the type is "Video Server", then apply again.
    data.setFilterWhenPickOver(DATA_TYPE, "Video Server", 2);
    EXPECT_EQ(search(), (Strings{"VS-4", "VS-1"}));
    data.setFilterWhenPickOver(FILTER_VS_NO_OF_CHANNELS, "4", 119);
    EXPECT_EQ(search(), (Strings{"VS-4"}));
    EXPECT_EQ(categories(data.getProductListData()), (Strings{"Video Server"}));
    data.setFilterItemByCheck(FILTER_VS_MPEG4, 1);
    // The server items add up: VS-4 has four channels but no MPEG4, so nothing is left.
    EXPECT_TRUE(search().empty());
    data.setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1);
    // Category 75 is still set from before the switch to servers, and now the two server items are
    // the ones without effect.
    EXPECT_EQ(search(), (Strings{"NEW-MJ", "BULLET-H"}));

    data.resetFilter();
    EXPECT_EQ(search(), fullList);
}

// Three compressions and five attribute conditions apply together, and a product must meet each
// one. BULLET-H shares one compression and the day and night value with BOX-ALL but fails the
// rest.
TEST_F(ProductFilterTest, HeavyCameraFilterChainsCompressionCategoryAndConditions) {
    data.setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1);
    for (int item : {FILTER_MJPEG, FILTER_MPEG4, FILTER_H_264, FILTER_WDR, FILTER_AUDIO_SUPPORT})
        data.setFilterItemByCheck(item, 1);
    data.setFilterWhenPickOver(FILTER_DAY_AND_NIGHT, "Day and Night", 135);
    data.setFilterWhenPickOver(FILTER_ENVIRONMENT, "Outdoor", 84);
    data.setFilterWhenPickOver(FILTER_BUILD_IN_ILLUMINATOR, "White light LED", 81);
    EXPECT_EQ(search(), (Strings{"BOX-ALL"}));
    EXPECT_EQ(categories(data.getProductListData()), (Strings{"xml-74"}));
    // Changing this one item from 81 to 80 empties the result, which shows that the picked light
    // is compared and not just the presence of any light.
    data.setFilterWhenPickOver(FILTER_BUILD_IN_ILLUMINATOR, "Infrared LED", 80);
    EXPECT_TRUE(search().empty());
}

}  // namespace
}  // namespace quellon
