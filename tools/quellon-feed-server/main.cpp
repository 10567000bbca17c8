// quellon-feed-server: the maker's web server for development, tests and demos.
//
//   quellon-feed-server --root FEED [--port N] [--support-db FILE] [--exit-on-stdin-eof]
//                       [--drop NAME] [--error-page NAME] [--error-status CODE]
//                       [--cut-short NAME] [--delay NAME:MS | --delay MS]
//
// Listens on 127.0.0.1 only. --port 0 takes a free port; the first line printed names the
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

namespace {

void usage() {
    std::fputs(
        "usage: quellon-feed-server --root FEED [--port N] [--support-db FILE] [--exit-on-stdin-eof]\n"
        "                           [--drop NAME] [--error-page NAME] [--error-status CODE]\n"
        "                           [--cut-short NAME] [--delay NAME:MS | --delay MS]\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    quellon::feed::Options options;
    bool exitOnStdinEof = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            usage();
            return 0;
        }
        if (flag == "--exit-on-stdin-eof") {
            exitOnStdinEof = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "quellon-feed-server: %s needs a value\n", flag.c_str());
            usage();
            return 2;
        }
        std::string value = argv[++i];
        std::string error;
        if (flag == "--root") options.root = value;
        else if (flag == "--support-db") options.supportDb = value;
        else if (flag == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || port < 0 || port > 65535) {
                std::fprintf(stderr, "quellon-feed-server: --port needs a number from 0 to 65535\n");
                return 2;
            }
            options.port = static_cast<int>(port);
        } else if (!options.applyFlag(flag, value, &error)) {
            std::fprintf(stderr, "quellon-feed-server: %s\n", error.c_str());
            usage();
            return 2;
        }
    }
    if (options.root.empty()) {
        std::fprintf(stderr, "quellon-feed-server: --root FEED is required\n");
        usage();
        return 2;
    }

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
