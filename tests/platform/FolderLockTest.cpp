#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "TestSupport.h"

namespace quellon {
namespace {

using Outcome = FolderLock::Outcome;

enum class Holder { App, Reader };

FolderLock take(Holder holder, const std::filesystem::path& folder) {
    return holder == Holder::App ? FolderLock::forApp(folder, 150) : FolderLock::forReader(folder);
}

// Who gets what while another holds the folder, and that the folder is had alone once the
// first holder is gone.
TEST(FolderLock, ASecondHolderGetsWhatTheFirstLeavesAndTheFolderOnceItIsGone) {
    struct Case {
        Holder first, second;
        Outcome firstGets, secondGets;
    } cases[] = {
        {Holder::App, Holder::App, Outcome::Alone, Outcome::AnotherApp},
        {Holder::App, Holder::Reader, Outcome::Alone, Outcome::Unlocked},
        {Holder::Reader, Holder::App, Outcome::Alone, Outcome::ReadersStayed},
        {Holder::Reader, Holder::Reader, Outcome::Alone, Outcome::Unlocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.second));
        test::TempDir folder;
        std::optional<FolderLock> first = take(c.first, folder.path());
        EXPECT_EQ(first->outcome(), c.firstGets);
        EXPECT_EQ(take(c.second, folder.path()).outcome(), c.secondGets);
        first.reset();
        EXPECT_EQ(take(c.second, folder.path()).outcome(), Outcome::Alone);
    }
}

// A starting app waits for a reader (an export) to end rather than mend the folder under it.
TEST(FolderLock, TheAppWaitsForReadersToEnd) {
    test::TempDir folder;
    std::optional<FolderLock> reader = FolderLock::forReader(folder.path());
    ASSERT_TRUE(reader->alone());
    std::thread ends([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.reset();
    });
    EXPECT_EQ(FolderLock::forApp(folder.path(), 5000).outcome(), Outcome::Alone);
    ends.join();
}

}  // namespace
}  // namespace quellon
