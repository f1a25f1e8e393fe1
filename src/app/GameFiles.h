#pragma once
// Where the game's read-only files are: the asset folder (scenes, templates, models, sound
// recipes, the ad settings) and the font folder. The asset folder is, in this order, the one
// --assets names, the one TOLVARA_ASSETS names, the installed one beside the executable
// (PREFIX/bin/tolvara reads PREFIX/share/tolvara/assets) or the source tree the build was made
// from. So an installed game runs from any folder, a build in the source tree finds the
// source's assets, and a level designer can point the game at a folder of their own.

#include <filesystem>
#include <string>

namespace tv {

struct GameFileSearch {
    std::string option;                   // the --assets value; empty when not given
    std::string environment;              // TOLVARA_ASSETS; empty when not set
    std::filesystem::path executableDir;  // the folder of the running executable
    std::filesystem::path builtAssets;    // the source tree's assets, as the build saw them
    std::filesystem::path builtFonts;     // the fonts the build copied
};

struct GameFiles {
    std::filesystem::path assets, fonts;
    std::string error;  // one line naming what is wrong and where; empty when usable

    bool ok() const { return error.empty(); }

    // Works the folders out; touches nothing.
    static GameFiles Locate(const GameFileSearch& search);
    // The search of this process: the option, the environment, /proc/self/exe, the build's folders.
    static GameFileSearch ThisProcess(const std::string& option);
    // Empty when `folder` holds a game's assets (a scenes/ folder), else why not.
    static std::string WhyNotAssets(const std::filesystem::path& folder);

    // Points the scene loader, the sound recipes and the fonts at these folders.
    void Use() const;
};

}  // namespace tv
