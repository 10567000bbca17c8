/*
 * Checks how the app answers the back key and the suspend, resume and exit events, and how a start
 * cleans up after a run that was cut off. Each test works in its own temporary folder. The update
 * tests turn on copyproduct.db: dbCopyBeforeInsert() makes it, and finding it at a resume or a
 * start means the update did not finish, so the app undoes it and shows an alert.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "shell/SceneNavigation.h"
#include "ShellSupport.h"
#include "TestSupport.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Stand-in for the scene controller: a stack depth and a back-parameter function.
class FakeNavigation : public SceneNavigation {
public:
    size_t depth = 0;
    std::optional<SceneParams> backParams;
    std::vector<SceneParams> wentUpWith;
    size_t sceneStackDepth() const override { return depth; }
    // Hands the parameters over once: the reset makes a second call return nothing, which the back
    // key test relies on.
    std::optional<SceneParams> takeBackParams() override {
        auto params = backParams;
        backParams.reset();
        return params;
    }
    // Records the call even at depth 0, where the unsigned depth must not be decremented or it
    // would wrap.
    void toUpperScene(const SceneParams& params) override {
        wentUpWith.push_back(params);
        if (depth) --depth;
    }
};

TEST(AppLifecycle, BackKeyIsConsumedOnlyOnUpBackWithScenesBeneath) {
    test::TempDir root;
    auto app = test::makeApp(root);
    FakeNavigation nav;
    app->setSceneNavigation(&nav);

    // The depth is still 0 here. Later the two accepted presses take it from 2 to 1 to 0, so one
    // scene beneath is enough for the key to be consumed.
    EXPECT_FALSE(app->onKey("up", "back"));  // first level: the platform handles it
    nav.depth = 2;
    EXPECT_FALSE(app->onKey("down", "back"));
    EXPECT_FALSE(app->onKey("up", "volumeUp"));
    nav.backParams = SceneParams{{"historyType", 34}};
    EXPECT_TRUE(app->onKey("up", "back"));
    EXPECT_TRUE(app->onKey("up", "back"));
    ASSERT_EQ(nav.wentUpWith.size(), 2u);
    EXPECT_EQ(nav.wentUpWith[0].get("historyType").toInteger(), 34);
    EXPECT_TRUE(nav.wentUpWith[1].empty());  // the function was forgotten after its use
}

TEST(AppLifecycle, SystemEventsPrintTheirLinesAndRestoreAnInterruptedUpdate) {
    test::TempDir root;
    auto app = std::make_unique<App>(test::offlineOptions(root));
    ASSERT_TRUE(test::startToSelector(*app));
    EXPECT_TRUE(app->native.statusBarHidden());
    EXPECT_EQ(app->screen._W, 480);
    EXPECT_EQ(app->screen._H, 800);

    app->onSystemEvent("applicationSuspend");
    auto lines = app->console.lines();
    // Guards the size() - 2 below, which would wrap on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::string(40, '~'));
    EXPECT_EQ(lines.back(), "onSystemEvent event.type: applicationSuspend");

    // Leaves the backup of an update that never finishes, which is what the resume has to find.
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

TEST(AppLifecycle, FilesLeftUnfinishedByAKilledRunAreRemovedAtTheNextStart) {
    test::TempDir root;
    const fs::path documents = root / "documents", temporary = root / "tmp";
    fs::create_directories(documents);
    fs::create_directories(temporary);
    const std::vector<fs::path> unfinished = {temporary / ".version.xml.download", temporary / ".Product.xml.download",
                                              documents / ".HB-1.png.download", documents / ".copyproduct.db.copy-Ab12Cd"};
    // Names that only look alike, and a folder, stay.
    const std::vector<fs::path> kept = {documents / "HB-1.download", documents / ".hidden", temporary / "version.xml",
                                        documents / ".copyproduct.db.copy-"};
    for (const auto& path : unfinished) writeFile(path, "part");
    for (const auto& path : kept) writeFile(path, "kept");
    // The name matches the pattern in full, so only being a folder keeps it.
    fs::create_directories(documents / ".folder.download");

    // Making the app is enough for the removal; the test never runs the start on to the selector.
    auto app = test::makeApp(root);
    for (const auto& path : unfinished) {
        EXPECT_FALSE(fs::exists(path)) << path;
        EXPECT_TRUE(app->console.contains("removed " + path.string() + ", left unfinished by an earlier run")) << path;
    }
    for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::is_directory(documents / ".folder.download"));
}

TEST(AppLifecycle, AnUpdateCutOffBeforeTheStartIsUndoneBeforeTheProductListIsRead) {
    test::TempDir root;
    size_t products = 0;
    {
        // The first run lives only in this block and gets no applicationExit, so its backup is
        // still on disk when the second app starts.
        auto app = std::make_unique<App>(test::offlineOptions(root));
        ASSERT_TRUE(test::startToSelector(*app));
        products = app->DataController->getProductListData().size();
        ASSERT_GT(products, 0u);
        // The backup must come before the DELETE, or it would hold the emptied table and there
        // would be nothing to restore.
        ASSERT_TRUE(app->DBController->dbCopyBeforeInsert());
        app->DBController->execOnProductDB("DELETE FROM Product");  // the import the crash cut off
    }
    auto app = std::make_unique<App>(test::offlineOptions(root));
    ASSERT_TRUE(test::startToSelector(*app));
    ASSERT_EQ(app->native.alertHistory().size(), 1u);
    EXPECT_EQ(app->native.alertHistory()[0].message, "Last update has been canceled.");
    // An equal count shows that the restore came before the list was read; otherwise the list
    // would come from the emptied table.
    EXPECT_EQ(app->DataController->getProductListData().size(), products);
}

}  // namespace
}  // namespace quellon
