#pragma once
// Whole-file reads for the game's text files (scenes, templates, models, recipes, settings).

#include <string>

#include "platform/Describe.h"

namespace tv {

// The file's bytes; false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);
// Reads and parses; on failure `error` says "PATH: cannot open the file" or "PATH: not valid JSON: ...".
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

}  // namespace tv
