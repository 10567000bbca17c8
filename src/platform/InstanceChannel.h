#pragma once
// The channel between a running app's window and a second copy started on the same documents
// folder: a Unix socket in the user's own runtime folder, named after the documents folder. The
// window listens on it; a second copy asks it to come to the front instead of ending in silence.
//
//     InstanceChannel channel = InstanceChannel::listen(InstanceChannel::socketPath(documents));
//     ... every frame: if (channel.takeRaiseRequest()) raise the window;
//     // the second copy:
//     bool raised = InstanceChannel::askToRaise(InstanceChannel::socketPath(documents));
//
// Only the one word "raise" goes over it, answered with "ok"; a peer of another user is refused
// (its credentials are checked), and the folder holding the socket must be the user's own and
// closed to others.

#include <filesystem>
#include <optional>
#include <string>

namespace quellon {

class InstanceChannel {
public:
    // $XDG_RUNTIME_DIR/quellon/<digest of the documents folder>.sock (or the temporary base's
    // folder when there is no runtime folder); nothing when the path would be too long for a
    // socket's address.
    static std::optional<std::filesystem::path> socketPath(const std::filesystem::path& documents);

    // Listens at `path` (the caller holds the documents folder's app lock, so a socket file left
    // there is a dead app's and is replaced). Without a channel (no usable folder, the socket
    // cannot be made) `listening()` is false and the reason is in `problem()`.
    static InstanceChannel listen(const std::filesystem::path& path);
    // Asks the app listening at `path` to come to the front; true once it has said so, false
    // when nobody listens there or no answer came within `waitMs`.
    static bool askToRaise(const std::filesystem::path& path, int waitMs = 2000);

    InstanceChannel(InstanceChannel&& other) noexcept;
    InstanceChannel& operator=(InstanceChannel&& other) noexcept;
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    ~InstanceChannel();

    bool listening() const { return fd_ >= 0; }
    const std::string& problem() const { return problem_; }
    // Answers the requests that have come (never blocks); true when one asked to come to the front.
    bool takeRaiseRequest();

private:
    InstanceChannel() = default;
    void close();

    int fd_ = -1;
    std::filesystem::path path_;
    std::string problem_;
};

}  // namespace quellon
