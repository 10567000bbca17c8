#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "shell/SceneNavigation.h"
#include "TestSupport.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Stand-in for the scene controller: a stack depth and a back-parameter function.
class FakeNavigation : public SceneNavigation {
public:
    size_t depth = 0;
    std::optional<Row> backParams;
    std::vector<Row> wentUpWith;
    size_t sceneStackDepth() const override { return depth; }
    std::optional<Row> takeBackParams() override {
        auto params = backParams;
        backParams.reset();
        return params;
    }
    void toUpperScene(const Row& params) override {
        wentUpWith.push_back(params);
        if (depth) --depth;
    }
};

TEST(AppLifecycle, BackKeyIsConsumedOnlyOnUpBackWithScenesBeneath) {
    test::TempDir root;
    auto app = test::makeApp(root);
    FakeNavigation nav;
    app->setSceneNavigation(&nav);

    EXPECT_FALSE(app->onKey("up", "back"));  // first level: the platform handles it
    nav.depth = 2;
    EXPECT_FALSE(app->onKey("down", "back"));
    EXPECT_FALSE(app->onKey("up", "volumeUp"));
    nav.backParams = Row{{"historyType", 34}};
    EXPECT_TRUE(app->onKey("up", "back"));
    EXPECT_TRUE(app->onKey("up", "back"));
    ASSERT_EQ(nav.wentUpWith.size(), 2u);
    EXPECT_EQ(nav.wentUpWith[0].get("historyType").toInteger(), 34);
    EXPECT_TRUE(nav.wentUpWith[1].empty());  // the function was forgotten after its use
}

TEST(AppLifecycle, SystemEventsPrintTheirLinesAndRestoreAnInterruptedUpdate) {
    test::TempDir root;
    auto app = test::makeApp(root);
    app->start();
    EXPECT_TRUE(app->native.statusBarHidden());
    EXPECT_EQ(app->_W, 480);
    EXPECT_EQ(app->_H, 800);

    app->onSystemEvent("applicationSuspend");
    auto lines = app->console.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::string(40, '~'));
    EXPECT_EQ(lines.back(), "onSystemEvent event.type: applicationSuspend");

    app->DBController->dbCopyBeforeInsert();
    app->onSystemEvent("applicationResume");
    EXPECT_TRUE(app->console.contains("~~~~~~~~~~~~~ applicationResume ~~~~~~~~~~~~~"));
    ASSERT_NE(app->native.currentAlert(), nullptr);
    EXPECT_EQ(app->native.currentAlert()->message, "Last update has been canceled.");
    EXPECT_FALSE(fs::exists(app->files.path("copyproduct.db", BaseDir::Documents)));

    app->onSystemEvent("applicationExit");
    EXPECT_TRUE(app->exited());
    EXPECT_FALSE(app->DBController->productDB().isOpen());
    EXPECT_FALSE(app->DBController->historyDB().isOpen());
}

TEST(AppLifecycle, AnUpdateCutOffBeforeTheStartIsUndoneBeforeTheProductListIsRead) {
    test::TempDir root;
    const auto noTables = root.path() / "no-resources";
    {
        auto app = test::makeApp(root, noTables);
        app->start();
        app->DBController->execOnProductDB(
            "INSERT INTO Product (ModelNO, CreateDate, ModifyDate, ProductClassID, ProductName, Status, Sort, "
            "SpecType, RowNumber, QuellonStatus) VALUES ('VS-1', '2020-01-01', '2020-01-01', 13, 'Server', 1, 1, 1, "
            "1, 'true')");
        ASSERT_TRUE(app->DBController->dbCopyBeforeInsert());
        app->DBController->execOnProductDB("DELETE FROM Product");  // the import the crash cut off
    }
    auto app = test::makeApp(root, noTables);
    app->start();
    app->onSystemEvent("applicationStart");
    ASSERT_EQ(app->native.alertHistory().size(), 1u);
    EXPECT_EQ(app->native.alertHistory()[0].message, "Last update has been canceled.");
    ASSERT_EQ(app->DataController->getProductListData().size(), 1u);
    EXPECT_EQ(app->DataController->getProductListData()[0].text("ModelNO"), "VS-1");
}

}  // namespace
}  // namespace quellon
