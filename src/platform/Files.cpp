/*
 * Reads whole files, turns text into JSON and back, and replaces files by way of a temporary one.
 * Failures come back as false, with a message naming the file where the function takes an error
 * string.
 */
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/Utf8.h"

namespace tv {

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    // An empty file inserts nothing and marks ss as failed, but the result is still an empty
    // string and true.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = path + ": cannot open the file";
        return false;
    }
    return ParseJsonText(text, path, out, error);
}

bool ParseJsonText(const std::string& text, const std::string& path, Json& out, std::string& error) {
    try {
        // If parsing throws, the assignment never happens and out keeps its old value.
        out = Json::parse(text);
    } catch (const Json::exception& e) {  // parse errors, and numbers too large for a double
        // The parser quotes what it last read, which may be bytes that are not UTF-8.
        error = Utf8::Repaired(path + ": not valid JSON: " + e.what());
        return false;
    }
    return true;
}

bool NestsDeeperThan(const Json& j, std::size_t limit) {
    std::vector<std::pair<const Json*, std::size_t>> todo{{&j, 1}};
    while (!todo.empty()) {
        auto [value, depth] = todo.back();
        todo.pop_back();
        if (!value->is_structured()) continue;
        // With limit 1, [[1]] gives true, since the inner list is at level 2; with limit 2 it
        // gives false, as the number inside is not counted.
        if (depth > limit) return true;
        for (const Json& child : *value) todo.emplace_back(&child, depth + 1);
    }
    return false;
}

std::string DumpJson(const Json& j, int indent) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    const std::string tmp = path + ".part";
    std::error_code ec;
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "\"" + tmp + "\" cannot be created (" + std::strerror(errno) + ")";
            return false;
        }
        out << text;
        // Pushes buffered text out now, so that a failed write shows in the check below.
        out.flush();
        if (!out) {
            error = "\"" + tmp + "\" could not be written in full";
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "\"" + path + "\" cannot be replaced (" + ec.message() + ")";
        // Reuses ec, so the message must be built first.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace tv
