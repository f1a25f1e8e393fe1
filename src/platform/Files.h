#pragma once
// Whole-file reads for the game's text files (scenes, templates, models, recipes, settings),
// and the one way the game writes a JSON file (reports, the consent answer).

#include <cstddef>
#include <string>

#include "platform/Describe.h"

namespace tv {

// The file's bytes; false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);
// Reads and parses; on failure `error` says "PATH: cannot open the file" or "PATH: not valid JSON: ...".
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);
// Parses the text of the file at `path`; on failure `error` says "PATH: not valid JSON: ...".
bool ParseJsonText(const std::string& text, const std::string& path, Json& out, std::string& error);

// Deeper than anything written by hand, shallow enough that code which walks a value by recursion
// (copies, dumps, the field codecs) stays far from the end of the stack.
inline constexpr std::size_t kMaxJsonDepth = 256;
// True when `j` nests lists and objects deeper than `limit` (the value itself is level 1).
// Walks without recursion, so it is safe on any parsed value.
bool NestsDeeperThan(const Json& j, std::size_t limit = kMaxJsonDepth);

// `j` as text; never throws: text that is not UTF-8 is written with U+FFFD in its place.
std::string DumpJson(const Json& j, int indent = -1);

// Writes `text` to "PATH.part" and renames it over `path`, so a half-written file never replaces
// a good one; on failure nothing is left behind and `error` says what went wrong and where.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace tv
