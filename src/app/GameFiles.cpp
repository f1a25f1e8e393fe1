/*
 * Turns the possible places of the assets and fonts into one checked answer. ThisProcess gathers
 * the option, the environment and the executable's place; Locate works from that struct alone,
 * tests the folders on disk and returns either an asset folder or an error; Use hands the result
 * to the asset, sound and font code. Check ok() before Use: a failed search leaves the asset path
 * empty, even though a font folder may be filled in.
 */
#include "app/GameFiles.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/Describe.h"
#include "platform/audio/Synth.h"
#include "platform/render/Font.h"

namespace tv {

namespace fs = std::filesystem;

namespace {
// Where the install rules put the game's files, from the executable's folder.
const fs::path kInstalledAssets = fs::path("..") / "share" / "tolvara" / "assets";
const fs::path kInstalledFonts = fs::path("..") / "share" / "tolvara" / "fonts";

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Why the folder cannot be listed and entered, or empty when it can.
std::string WhyUnreadable(const fs::path& folder) {
    if (::access(folder.c_str(), R_OK | X_OK) == 0) return {};
    return fmt::format("cannot be read ({})", std::strerror(errno));
}

// A folder named outright stands or falls alone: if it fails, the error quotes where the name came
// from and its text, and Locate tries no other place.
GameFiles Named(const std::string& origin, const std::string& value) {
    GameFiles f;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(value), ec).lexically_normal();
    std::string why = ec ? ec.message() : GameFiles::WhyNotAssets(p);
    if (!why.empty())
        f.error = origin + " \"" + value + "\": " + why;
    else
        f.assets = p;
    return f;
}
}  // namespace

std::string GameFiles::WhyNotAssets(const fs::path& folder) {
    std::error_code ec;
    auto st = fs::status(folder, ec);
    // A folder on the way that may not be entered hides whether this one is there at all.
    if (ec == std::errc::permission_denied) return "cannot be read (" + ec.message() + ")";
    if (!fs::exists(st)) return "no such folder";
    if (!fs::is_directory(st)) return "not a folder";
    if (std::string why = WhyUnreadable(folder); !why.empty()) return why;
    if (!IsFolder(folder / "scenes")) return "not an asset folder (it has no scenes/ folder)";
    if (std::string why = WhyUnreadable(folder / "scenes"); !why.empty()) return "its scenes/ folder " + why;
    return {};
}

GameFiles GameFiles::Locate(const GameFileSearch& s) {
    GameFiles f;
    if (!s.option.empty())
        f = Named("--assets", s.option);
    else if (!s.environment.empty())
        f = Named("TOLVARA_ASSETS", s.environment);
    else {
        fs::path installed = (s.executableDir / kInstalledAssets).lexically_normal();
        // With no executable folder the path would stay relative, ../share/tolvara/assets, and be
        // looked up from the current folder, so that case is ruled out first.
        if (!s.executableDir.empty() && WhyNotAssets(installed).empty())
            f.assets = installed;
        else if (WhyNotAssets(s.builtAssets).empty())
            f.assets = s.builtAssets;
        else
            f.error = fmt::format("No asset folder: neither \"{}\" nor \"{}\" holds one; pass --assets DIR",
                                  installed.string(), s.builtAssets.string());
    }
    // Chosen apart from the assets: --assets does not move the fonts, and the build's font folder
    // is taken unchecked.
    fs::path fonts = (s.executableDir / kInstalledFonts).lexically_normal();
    f.fonts = !s.executableDir.empty() && IsFolder(fonts) ? fonts : s.builtFonts;
    return f;
}

GameFileSearch GameFiles::ThisProcess(const std::string& option) {
    GameFileSearch s;
    s.option = option;
    if (const char* env = std::getenv("TOLVARA_ASSETS")) s.environment = env;
    std::error_code ec;
    // If the link cannot be read, executableDir stays empty, and Locate then skips the installed
    // folders.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) s.executableDir = exe.parent_path();
    s.builtAssets = TOLVARA_ASSET_DIR;
    s.builtFonts = TOLVARA_FONT_DIR;
    return s;
}

void GameFiles::Use() const {
    Assets::SetFolder(assets.string());
    Synth::SetDirectory(assets / "sounds");
    gfx::Font::SetFolder(fonts.string());
}

}  // namespace tv
