#include "platform/FolderLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quellon {

namespace {

constexpr off_t kAppByte = 0;
constexpr off_t kFolderByte = 1;
constexpr int kRetryMs = 50;

// Opens (creating, private to the user) the lock file without following a link planted in its
// place; read-only when the folder cannot be written, which allows shared locks only. The
// descriptor is not inherited by programs the app starts, which would otherwise keep the lock.
int openLockFile(const std::filesystem::path& folder, std::string& problem) {
    const std::string path = (folder / FolderLock::kFileName).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) problem = path + ": " + std::strerror(errno);
    return fd;
}

// Sets (F_RDLCK, F_WRLCK) or drops (F_UNLCK) the lock on one byte without waiting; 0, or errno.
int lockByte(int fd, off_t byte, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    lock.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool heldElsewhere(int error) { return error == EAGAIN || error == EACCES; }

// Why `path`, found in the lock file's place, cannot be the app's lock file.
std::string whyNotALockFile(const std::string& path, int openError) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) == 0) {
        if (S_ISDIR(found.st_mode)) return path + " is a folder, not the lock file";
        if (!S_ISREG(found.st_mode)) return path + " is not a regular file";
        if (found.st_uid != ::geteuid())
            return path + " belongs to another user (uid " + std::to_string(found.st_uid) + ") and cannot be opened (" +
                   std::strerror(openError) + ")";
    }
    return path + ": " + std::strerror(openError);
}

// The app's lock file, open for writing, so that its byte can be locked. A symbolic link planted
// under the name, or a file of this user's that cannot be opened (its permissions taken away),
// is removed without being followed and made anew, exclusively. What cannot be removed so — a
// folder, a file of another user's — leaves -1 and the reason.
int openAppLockFile(const std::filesystem::path& folder, std::string& problem) {
    const std::string path = (folder / FolderLock::kFileName).string();
    constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(path.c_str(), kFlags, 0600);
    int openError = errno;
    struct stat found {};
    if (fd >= 0) {
        if (::fstat(fd, &found) == 0 && S_ISREG(found.st_mode)) return fd;
        ::close(fd);
        problem = path + " is not a regular file";
        return -1;
    }
    const bool replaceable = ::lstat(path.c_str(), &found) == 0 &&
                             (S_ISLNK(found.st_mode) || (S_ISREG(found.st_mode) && found.st_uid == ::geteuid()));
    if (replaceable && ::unlink(path.c_str()) == 0) {
        fd = ::open(path.c_str(), kFlags | O_EXCL, 0600);
        if (fd >= 0) return fd;
        openError = errno;
    }
    problem = whyNotALockFile(path, openError);
    return -1;
}

}  // namespace

FolderLock FolderLock::forApp(const std::filesystem::path& folder, int waitMs) {
    FolderLock lock;
    lock.fd_ = openAppLockFile(folder, lock.problem_);
    if (lock.fd_ < 0) {
        lock.outcome_ = Outcome::Refused;
        return lock;
    }
    int error = lockByte(lock.fd_, kAppByte, F_WRLCK);
    if (heldElsewhere(error)) {
        lock.release();
        lock.outcome_ = Outcome::AnotherApp;
        return lock;
    }
    if (error) {
        lock.problem_ = std::string("cannot lock ") + kFileName + ": " + std::strerror(error);
        lock.release();
        return lock;
    }
    // Readers end by themselves: the app waits a while for them rather than mend under them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (heldElsewhere(error = lockByte(lock.fd_, kFolderByte, F_WRLCK)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    if (error == 0) {
        lock.outcome_ = Outcome::Alone;
        return lock;
    }
    lock.release();
    lock.outcome_ = heldElsewhere(error) ? Outcome::ReadersStayed : Outcome::Unlocked;
    if (!heldElsewhere(error)) lock.problem_ = std::string("cannot lock ") + kFileName + ": " + std::strerror(error);
    return lock;
}

FolderLock FolderLock::forReader(const std::filesystem::path& folder) {
    FolderLock lock;
    lock.fd_ = openLockFile(folder, lock.problem_);
    if (lock.fd_ < 0) return lock;
    if (lockByte(lock.fd_, kFolderByte, F_WRLCK) == 0) lock.outcome_ = Outcome::Alone;
    else if (lockByte(lock.fd_, kFolderByte, F_RDLCK) == 0) lock.outcome_ = Outcome::Reading;
    else lock.release();
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(other.fd_), outcome_(other.outcome_), problem_(std::move(other.problem_)) {
    other.fd_ = -1;
    other.outcome_ = Outcome::Unlocked;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        outcome_ = other.outcome_;
        problem_ = std::move(other.problem_);
        other.fd_ = -1;
        other.outcome_ = Outcome::Unlocked;
    }
    return *this;
}

FolderLock::~FolderLock() { release(); }

// Closing the descriptor drops its locks.
void FolderLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace quellon
