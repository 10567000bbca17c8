#include "platform/Console.h"

#include <cstdio>

namespace quellon {

std::string escapeControlBytes(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

void Console::print(std::string_view text) {
    std::string line = escapeControlBytes(text);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    lines_.push_back(std::move(line));
    if (lines_.size() > kCapacity) lines_.pop_front();
}

bool Console::contains(std::string_view line) const { return find(line) != npos; }

size_t Console::find(std::string_view line, size_t from) const {
    for (size_t i = from; i < lines_.size(); ++i)
        if (lines_[i] == line) return i;
    return npos;
}

}  // namespace quellon
