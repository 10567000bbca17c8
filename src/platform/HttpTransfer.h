#pragma once
// What the HTTP client's shared part and its transports (libcurl on the desktop, the browser's
// fetch in a page) both know of a transfer: where its answer goes, its cap and its listener, and
// the words of the failures they report alike.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/HttpClient.h"

namespace quellon {

struct HttpClient::Transfer {
    std::string url;
    std::filesystem::path target;
    std::filesystem::path part;
    Listener listener;
    int64_t maxBytes = 0;
    int64_t received = 0;
    bool overCap = false;  // the answer went past maxBytes: the transfer was stopped
    // The transport's own state: libcurl's handle, its error text and the part file being
    // written; or the number of the browser's fetch, its status and its reason.
    std::FILE* out = nullptr;
    void* easy = nullptr;
    char error[256] = {};
    int fetchId = 0;
    long status = 0;
};

namespace http {

std::string statusReason(long status);
std::string deadlineReason(int64_t ms);
std::string capReason(int64_t maxBytes);

}  // namespace http

}  // namespace quellon
