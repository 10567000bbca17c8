#include "platform/Console.h"

#include <cstdio>

namespace quellon {

void Console::print(std::string_view line) {
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    lines_.emplace_back(line);
    if (lines_.size() > kCapacity) lines_.pop_front();
}

bool Console::contains(std::string_view line) const { return find(line) != npos; }

size_t Console::find(std::string_view line, size_t from) const {
    for (size_t i = from; i < lines_.size(); ++i)
        if (lines_[i] == line) return i;
    return npos;
}

}  // namespace quellon
