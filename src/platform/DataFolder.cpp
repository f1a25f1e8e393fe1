/*
 * Chooses the folder for saved data and makes it ready for use. Locate works on text and
 * environment values alone, Prepare touches the disk, and Resolve runs them in that order and logs
 * a failure. They share no state: each step hands on a result whose error text decides whether the
 * next one runs.
 */
#include "platform/DataFolder.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/Log.h"

namespace tv {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFolderName = "tolvara";

DataFolderResult Failure(const fs::path& path, const std::string& why) {
    return {path, fmt::format("Data folder \"{}\" cannot be used: {}", path.string(), why)};
}

// The first ancestor of `path` that exists but is not a folder, if any: the usual reason
// create_directories fails with "not a directory", and the clearest thing to tell the player.
fs::path BlockingFile(const fs::path& path) {
    std::error_code ec;
    // Climbs from the path towards the root, passing over levels that don't exist. If "/home/a" is
    // a file, "/home/a/x/y" passes "x/y" and "x" and returns "/home/a". When the nearest existing
    // level is a folder, the result is empty and the cause lies elsewhere.
    for (fs::path p = path; !p.empty() && p != p.parent_path(); p = p.parent_path()) {
        auto st = fs::status(p, ec);
        if (ec) continue;
        if (fs::exists(st)) return fs::is_directory(st) ? fs::path{} : p;
    }
    return {};
}
}  // namespace

const char* DataFolder::SystemEnv(const char* name) {
    return std::getenv(name);
}

DataFolderResult DataFolder::Locate(const std::string& overrideDir, const EnvLookup& env) {
    std::error_code ec;
    if (!overrideDir.empty()) {
        // A relative override counts from the current directory. Normalising then works on the
        // text alone: "/srv/a/../b" becomes "/srv/b".
        fs::path p = fs::absolute(fs::path(overrideDir), ec);
        if (ec) return Failure(overrideDir, ec.message());
        return {p.lexically_normal(), {}};
    }
    // An empty or relative XDG_DATA_HOME is to be ignored, as the base-directory rules say.
    const char* xdg = env("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return {(fs::path(xdg) / kFolderName).lexically_normal(), {}};
    const char* home = env("HOME");
    if (home && *home && fs::path(home).is_absolute())
        return {(fs::path(home) / ".local" / "share" / kFolderName).lexically_normal(), {}};
    return {{},
            "No data folder: neither XDG_DATA_HOME nor HOME is set to an absolute path; pass --data-dir "
            "to choose one"};
}

DataFolderResult DataFolder::Prepare(const fs::path& folder) {
    if (folder.empty()) return {folder, "No data folder was given"};
    std::error_code ec;
    auto st = fs::status(folder, ec);
    if (fs::exists(st) && !fs::is_directory(st)) return Failure(folder, "it exists and is not a folder");
    if (!fs::exists(st)) {
        fs::create_directories(folder, ec);
        if (ec) {
            // The folder itself is known not to exist, so the search starts at its parent.
            fs::path blocker = BlockingFile(folder.parent_path());
            if (!blocker.empty())
                return Failure(folder, fmt::format("\"{}\" is a file, not a folder", blocker.string()));
            return Failure(folder, fmt::format("it could not be created ({})", ec.message()));
        }
    }
    // Creating entries in a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        // The reason is copied before the second access call, which may change errno.
        std::string why = std::strerror(errno);
        // Readable but not writable still counts as success: the error stays empty and only
        // readOnly is set.
        if (::access(folder.c_str(), R_OK | X_OK) == 0) return {folder, {}, true};
        return Failure(folder, fmt::format("it can be neither written nor read ({})", why));
    }
    return {folder, {}};
}

DataFolderResult DataFolder::Resolve(const std::string& overrideDir, const EnvLookup& env) {
    DataFolderResult r = Locate(overrideDir, env);
    if (r.ok()) r = Prepare(r.path);
    if (!r.ok()) Log::Error(r.error);
    return r;
}

}  // namespace tv
