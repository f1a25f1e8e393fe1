#include "platform/Files.h"

#include <fstream>
#include <sstream>

namespace tv {

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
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
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = path + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

}  // namespace tv
