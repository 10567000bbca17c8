#include "catalogue/CatalogueFixture.h"

#include "shell/AppConstant.h"

namespace quellon {
namespace {

using test::CatalogueFixture;
using Strings = std::vector<std::string>;

class ProductDataControllerTest : public CatalogueFixture {};

TEST_F(ProductDataControllerTest, CurrentProductIsOneSharedRecordNamedByItsVisibleProduct) {
    camera("CAM-1", 75);
    camera("CAM-GONE", 75, "-2 years", "+0 days", "false");
    CurrentProduct& held = data.getCachData();

    data.setCachData("CAM-1");
    EXPECT_EQ(held.ModelNO, (Choice{"Name of CAM-1", "CAM-1"}));
    // Not visible or unknown: the model number names itself.
    data.setCachData("CAM-GONE");
    EXPECT_EQ(held.ModelNO, (Choice{"CAM-GONE", "CAM-GONE"}));
    data.setCachData("NO-SUCH");
    EXPECT_EQ(held.ModelNO, (Choice{"NO-SUCH", "NO-SUCH"}));

    // A write through one holder is what every later reader sees.
    held.ModelNO = Choice{"Other", "CAM-1"};
    EXPECT_EQ(data.getCachData().ModelNO.name, "Other");
}

TEST_F(ProductDataControllerTest, EmptyCatalogueLeavesAnEmptyListAndAnEmptyCurrentProduct) {
    data.setCachData("CAM-OLD");
    data.initSelectorData();
    EXPECT_TRUE(data.getProductListData().empty());
    EXPECT_EQ(data.getCachData().ModelNO, (Choice{"", ""}));
    // Every consumer of the empty model copes with it.
    const std::string none = data.getCachData().ModelNO.value.text();
    EXPECT_EQ(data.getProductDetailDataAtProduct(none, false).size(), 35u);
    EXPECT_EQ(data.getAvailableItems({"Network Camera", 1}, {"All", 0}, DATA_MODEL), std::nullopt);
    data.filteSelector();
    EXPECT_TRUE(data.getProductListData().empty());
}

}  // namespace
}  // namespace quellon
