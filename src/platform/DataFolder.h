#pragma once
// Where the game keeps what outlives a run (settings, analytics): the --data-dir override,
// else $XDG_DATA_HOME/tolvara, else $HOME/.local/share/tolvara.

#include <filesystem>
#include <functional>
#include <string>

namespace tv {

struct DataFolderResult {
    std::filesystem::path path;  // absolute; empty when no location could be formed
    std::string error;           // what is wrong and where; empty when the folder is usable
    // The folder can be read but not written: what is in it is used, nothing new is kept.
    bool readOnly = false;

    bool ok() const { return error.empty(); }
};

class DataFolder {
  public:
    // Reads one environment variable; null when it is not set. Tests pass their own.
    using EnvLookup = std::function<const char*(const char*)>;
    static const char* SystemEnv(const char* name);

    // Works out the location only; touches nothing on disk.
    static DataFolderResult Locate(const std::string& overrideDir, const EnvLookup& env = SystemEnv);

    // Creates `folder` (and its parents) when missing and checks that it is a writable folder;
    // one that can only be read is usable, with `readOnly` set.
    static DataFolderResult Prepare(const std::filesystem::path& folder);

    // Locate, then Prepare; a failure is logged as an error naming the path and the reason.
    static DataFolderResult Resolve(const std::string& overrideDir, const EnvLookup& env = SystemEnv);
};

}  // namespace tv
