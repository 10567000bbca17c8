#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace quellon {

namespace fs = std::filesystem;

Directories Directories::defaults() {
    Directories dirs;
#ifdef QUELLON_DEFAULT_RESOURCES
    dirs.resource = QUELLON_DEFAULT_RESOURCES;
#else
    dirs.resource = "resources";
#endif
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) {
        dirs.documents = fs::path(xdg) / "quellon";
    } else {
        const char* home = std::getenv("HOME");
        dirs.documents = fs::path(home && *home ? home : ".") / ".local" / "share" / "quellon";
    }
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    dirs.temporary = (ec ? fs::path("/tmp") : tmp) / "quellon";
    return dirs;
}

FileSystem::FileSystem(Directories dirs) : dirs_(std::move(dirs)) {}

const fs::path& FileSystem::root(BaseDir dir) const {
    switch (dir) {
        case BaseDir::Resource: return dirs_.resource;
        case BaseDir::Documents: return dirs_.documents;
        case BaseDir::Temporary: break;
    }
    return dirs_.temporary;
}

std::optional<fs::path> FileSystem::resolve(std::string_view name, BaseDir dir) const {
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return std::nullopt;
    for (const auto& part : relative)
        if (part == ".." || part == ".") return std::nullopt;
    return root(dir) / relative;
}

fs::path FileSystem::path(std::string_view name, BaseDir dir) const {
    auto resolved = resolve(name, dir);
    if (!resolved) throw std::invalid_argument("file name refused: " + std::string(name));
    return *resolved;
}

bool FileSystem::exists(std::string_view name, BaseDir dir) const {
    auto p = resolve(name, dir);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

bool FileSystem::isReadable(std::string_view name, BaseDir dir) const {
    auto p = resolve(name, dir);
    if (!p) return false;
    std::ifstream in(*p, std::ios::binary);
    return in.good() && fs::is_regular_file(*p);
}

std::optional<std::string> FileSystem::read(std::string_view name, BaseDir dir, std::string* reason) const {
    auto p = resolve(name, dir);
    if (!p) {
        if (reason) *reason = "file name refused";
        return std::nullopt;
    }
    return readFile(*p, reason);
}

bool FileSystem::write(std::string_view name, BaseDir dir, std::string_view bytes, std::string* reason) const {
    auto p = resolve(name, dir);
    if (!p) {
        if (reason) *reason = "file name refused";
        return false;
    }
    return writeFile(*p, bytes, reason);
}

bool FileSystem::remove(std::string_view name, BaseDir dir, std::string* reason) const {
    auto p = resolve(name, dir);
    if (!p) {
        if (reason) *reason = "file name refused";
        return false;
    }
    if (std::remove(p->c_str()) == 0) return true;
    if (reason) *reason = p->string() + ": " + std::strerror(errno);
    return false;
}

bool FileSystem::move(std::string_view from, BaseDir fromDir, std::string_view to, BaseDir toDir,
                      std::string* reason) const {
    auto source = resolve(from, fromDir);
    auto target = resolve(to, toDir);
    if (!source || !target) {
        if (reason) *reason = "file name refused";
        return false;
    }
    std::error_code ec;
    fs::rename(*source, *target, ec);
    if (!ec) return true;
    if (ec == std::errc::cross_device_link) {
        fs::copy_file(*source, *target, fs::copy_options::overwrite_existing, ec);
        if (!ec && fs::remove(*source, ec)) return true;
    }
    if (reason) *reason = ec.message();
    return false;
}

bool FileSystem::ensureWritableDirs(std::string* reason) const {
    for (const fs::path& dir : {dirs_.documents, dirs_.temporary}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            if (reason) *reason = dir.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::optional<std::string> readFile(const fs::path& path, std::string* reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (reason) *reason = path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        if (reason) *reason = path.string() + ": read error";
        return std::nullopt;
    }
    return std::move(out).str();
}

bool writeFile(const fs::path& path, std::string_view bytes, std::string* reason) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (reason) *reason = path.string() + ": " + std::strerror(errno);
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        if (reason) *reason = path.string() + ": write error";
        return false;
    }
    return true;
}

}  // namespace quellon
