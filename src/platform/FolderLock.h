#pragma once
// An advisory lock on a folder, held through a file in it. The locks are the kernel's
// open-file-description locks on two bytes of that file, so they go when the process ends,
// however it ends, and two holders in one process exclude each other as two processes do:
//
// - the app's byte: one app at a time runs on the folder;
// - the folder's byte: held alone by whoever may mend the folder's files (remove what a killed
//   run left, restore or rebuild a database), shared by readers that change nothing.

#include <filesystem>
#include <string>

namespace quellon {

class FolderLock {
public:
    enum class Outcome {
        Alone,         // holds the folder alone: may mend its files
        Reading,       // shares it with other readers: reads only
        Unlocked,      // holds nothing (another holds it alone, or no lock could be had): reads only
        AnotherApp,    // forApp: another app runs on the folder; nothing is held
        ReadersStayed, // forApp: readers still held the folder after the wait; nothing is held
        Refused        // forApp: the lock file's place holds what cannot be one (see problem())
    };

    static constexpr const char* kFileName = ".quellon.lock";

    // The app: its byte, then the folder alone, waiting up to `waitMs` for readers to finish.
    // A symbolic link or an unopenable file of this user's in the lock file's place is replaced
    // by a new lock file; a folder there, or a file of another user's that cannot be opened for
    // writing, gives Refused with the reason: an app that ran without the lock would not notice
    // a second one. A file system without locks (the lock call itself fails) gives Unlocked with
    // the reason, and the app still runs.
    static FolderLock forApp(const std::filesystem::path& folder, int waitMs);
    // A reader (the export): the folder alone when nobody else holds it, else shared with other
    // readers, else nothing.
    static FolderLock forReader(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    Outcome outcome() const { return outcome_; }
    bool alone() const { return outcome_ == Outcome::Alone; }
    // Why the lock file could not be used (Unlocked and Refused only; empty otherwise).
    const std::string& problem() const { return problem_; }

private:
    FolderLock() = default;
    void release();

    int fd_ = -1;
    Outcome outcome_ = Outcome::Unlocked;
    std::string problem_;
};

}  // namespace quellon
