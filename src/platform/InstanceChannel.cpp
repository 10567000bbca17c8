/*
 * Lets a second copy of the app ask the running one, over a Unix stream socket, to raise its
 * window. The running side binds the socket in a private folder and drains waiting connections on
 * each poll; the other side connects, sends one fixed word and waits for the fixed answer. Both
 * ends compare the peer's user id with their own before trusting what it says. The channel object
 * owns the descriptor and the socket file, and both go when it closes.
 */
#include "platform/InstanceChannel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Files.h"

namespace quellon {

namespace {
// Both words are sent and compared without their terminating null, hence the sizeof - 1
// throughout: 6 bytes for the request, 3 for the answer.
constexpr char kRaise[] = "raise\n";
constexpr char kDone[] = "ok\n";

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string text = path.string();
    // The terminating null must fit too, so a path exactly as long as sun_path is refused rather
    // than cut short, which would name another file.
    if (text.empty() || text.size() >= sizeof address.sun_path) return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// The socket's folder: made for the user alone when missing; one that another user owns, or
// that others may enter, is refused (in a shared /tmp it could be anybody's).
bool ownFolder(const std::filesystem::path& folder, std::string* problem) {
    // An existing folder is no failure here, but it must still pass the checks below. Only the
    // last level is made, so the parent has to exist.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *problem = "cannot make " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link fails the directory test even when it leads
    // to a good folder. The mask 077 covers all group and other bits: mode 0700 passes, 0750
    // leaves 050 and is refused.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        *problem = folder.string() + " is not a folder of this user's alone";
        return false;
    }
    return true;
}

bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, so the peer cannot forge them; a failed query counts
    // as a stranger.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

// Waits up to `waitMs` for `fd` to be readable and reads what came (at most `size` bytes).
std::string readWithin(int fd, size_t size, int waitMs) {
    pollfd ready{fd, POLLIN, 0};
    // A timeout, an error and a peer that closed without sending all end as an empty string, which
    // matches neither word. There is a single recv, so a word arriving in pieces does not match
    // either.
    if (::poll(&ready, 1, waitMs) <= 0) return "";
    std::string text(size, '\0');
    const ssize_t got = ::recv(fd, text.data(), size, 0);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}
}  // namespace

std::optional<std::filesystem::path> InstanceChannel::socketPath(const std::filesystem::path& documents) {
    const std::filesystem::path path = Directories::defaultTemporaryBase() / (Directories::temporaryName(documents) + ".sock");
    sockaddr_un address{};
    if (!fillAddress(path, address)) return std::nullopt;
    return path;
}

InstanceChannel InstanceChannel::listen(const std::filesystem::path& path) {
    InstanceChannel channel;
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        channel.problem_ = "the socket's path is too long";
        return channel;
    }
    // The folder is checked before anything in it is unlinked or bound.
    if (!ownFolder(path.parent_path(), &channel.problem_)) return channel;
    // Non-blocking, so that accept4 in takeRaiseRequest() returns at once when nobody is waiting
    // instead of stopping the frame.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        channel.problem_ = std::string("cannot make a socket: ") + std::strerror(errno);
        return channel;
    }
    ::unlink(path.c_str());  // a dead app's: this one holds the folder's app lock
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        channel.problem_ = "cannot listen at " + path.string() + ": " + std::strerror(errno);
        ::close(fd);
        return channel;
    }
    // Set only after bind and listen succeeded: a channel that failed keeps fd_ at -1, and its
    // close() then leaves the socket file alone.
    channel.fd_ = fd;
    channel.path_ = path;
    return channel;
}

bool InstanceChannel::askToRaise(const std::filesystem::path& path, int waitMs) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool raised = false;
    // The order matters: the peer's user is checked before anything is sent. MSG_NOSIGNAL turns a
    // peer that has gone into a failed send instead of a SIGPIPE that would end the process.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && peerIsThisUser(fd) &&
        ::send(fd, kRaise, sizeof kRaise - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRaise - 1))
        raised = readWithin(fd, sizeof kDone - 1, waitMs) == kDone;
    ::close(fd);
    return raised;
}

InstanceChannel::InstanceChannel(InstanceChannel&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), problem_(std::move(other.problem_)) {
    // The moved-from channel must give up the descriptor, or its destructor would close it and
    // unlink the socket file under the new owner.
    other.fd_ = -1;
}

InstanceChannel& InstanceChannel::operator=(InstanceChannel&& other) noexcept {
    if (this != &other) {
        // Releases the socket this object held before taking the other's; the self-assignment test
        // keeps it from closing its own.
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        problem_ = std::move(other.problem_);
        other.fd_ = -1;
    }
    return *this;
}

InstanceChannel::~InstanceChannel() { close(); }

void InstanceChannel::close() {
    // Makes a second call, or one on a moved-from or failed channel, do nothing.
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
    fd_ = -1;
}

bool InstanceChannel::takeRaiseRequest() {
    bool raise = false;
    // Takes every waiting connection in one call, so several second copies are each answered while
    // the caller sees a single true.
    while (fd_ >= 0) {
        const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) break;  // none waiting
        // A short wait for the word: a second copy sends it at once after connecting.
        if (peerIsThisUser(peer) && readWithin(peer, sizeof kRaise - 1, 200) == kRaise) {
            raise = true;
            ::send(peer, kDone, sizeof kDone - 1, MSG_NOSIGNAL);
        }
        ::close(peer);
    }
    return raise;
}

}  // namespace quellon
