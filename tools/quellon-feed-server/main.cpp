// quellon-feed-server: the maker's web server for development, tests and demos.
//
//   quellon-feed-server --root FEED [--port N] [--host ADDR] [--site DIR] [--allow-origin ORIGIN|none]
//                       [--support-db FILE] [--exit-on-stdin-eof] [--drop NAME] [--error-page NAME] [--error-status CODE]
//                       [--cut-short NAME] [--endless NAME] [--delay NAME:MS | --delay MS]
//
// Listens on 127.0.0.1 unless --host names another address (0.0.0.0: every one, so that a phone
// on the same network reaches it). --site serves that folder (the web version) at / beside the
// feed; --allow-origin sets the feed's Access-Control-Allow-Origin (default *, none: no header).
// --port 0 takes a free port; the first line printed names the
// address. Every request is printed as it is answered. SIGINT or SIGTERM stop the server, and
// with --exit-on-stdin-eof so does the end of its standard input (a parent that goes away).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "FeedServer.h"
#include "platform/FlagReader.h"

namespace {

constexpr const char* kUsage =
    "usage: quellon-feed-server --root FEED [--port N] [--host ADDR] [--site DIR] [--allow-origin ORIGIN|none]\n"
    "                           [--support-db FILE] [--exit-on-stdin-eof] [--drop NAME] [--error-page NAME] [--error-status CODE]\n"
    "                           [--cut-short NAME] [--endless NAME] [--delay NAME:MS | --delay MS]\n";

// The fault flags, which the server's options read themselves.
bool isFaultFlag(const std::string& flag) {
    for (const char* known : {"--drop", "--error-page", "--error-status", "--cut-short", "--endless", "--delay"})
        if (flag == known) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    quellon::feed::Options options;
    bool exitOnStdinEof = false;
    quellon::FlagReader flags("quellon-feed-server", kUsage, argc, argv);
    while (auto flag = flags.next()) {
        if (*flag == "--exit-on-stdin-eof") exitOnStdinEof = true;
        else if (*flag == "--root") {
            if (auto value = flags.value()) options.root = *value;
        } else if (*flag == "--host") {
            if (auto value = flags.value()) options.host = *value;
        } else if (*flag == "--site") {
            if (auto value = flags.value()) options.site = *value;
        } else if (*flag == "--allow-origin") {
            if (auto value = flags.value()) options.allowOrigin = *value == "none" ? "" : *value;
        } else if (*flag == "--support-db") {
            if (auto value = flags.value()) options.supportDb = *value;
        } else if (*flag == "--port") {
            if (auto port = flags.number(0, 65535)) options.port = static_cast<int>(*port);
        } else if (isFaultFlag(*flag)) {
            std::string error;
            auto value = flags.value();
            // The options name the flag first: "--delay: needs NAME:MS or MS".
            if (value && !options.applyFlag(*flag, *value, &error)) flags.refuse(error.substr(error.find(": ") + 2));
        } else {
            flags.unknown();
        }
    }
    if (!flags.status() && options.root.empty()) flags.fail("--root FEED is required");
    if (flags.status()) return *flags.status();

    // The signals are taken by a thread of their own, so that they stop the server cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::mutex outMutex;
    quellon::feed::Server server(options, [&outMutex](const std::string& line) {
        std::lock_guard lock(outMutex);
        std::cout << line << std::endl;
    });
    std::string error;
    if (!server.bind(&error)) {
        std::fprintf(stderr, "quellon-feed-server: %s\n", error.c_str());
        return 1;
    }
    {
        std::lock_guard lock(outMutex);
        std::cout << "quellon-feed-server listening on " << server.baseUrl() << "/ serving " << options.root.string()
                  << std::endl;
    }

    std::thread signalThread([&] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
    signalThread.detach();
    if (exitOnStdinEof) {
        std::thread stdinThread([&server] {
            char buf[256];
            while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
            }
            server.stop();
        });
        stdinThread.detach();
    }
    server.run();
    return 0;
}
