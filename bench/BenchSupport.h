#pragma once
// A headless, quiet App over scratch folders of this benchmark process.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/App.h"

namespace quellon::bench {

inline std::unique_ptr<App> makeScratchApp(const std::string& benchName) {
    static const std::filesystem::path dir = [&] {
        auto path = std::filesystem::temp_directory_path() /
                    ("quellon-bench-" + benchName + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    Directories dirs = Directories::defaults();
    dirs.documents = dir / "documents";
    dirs.temporary = dir / "tmp";
    return std::make_unique<App>(AppOptions::forTest(dirs));
}

}  // namespace quellon::bench
