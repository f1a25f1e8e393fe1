/*
 * Appends each event as a line of JSON, opening the file anew for every write. Write first checks
 * whether the line still fits under the cap and lets Rotate shift the old files if not; the append
 * then creates a fresh file.
 */
#include "platform/analytics/JsonLinesSink.h"

#include <fstream>

#include "platform/Log.h"

namespace tv {

namespace {
std::filesystem::path Numbered(const std::filesystem::path& file, int n) {
    auto p = file;
    p += fmt::format(".{}", n);  // not "." + to_string: GCC 12 at -O3 warns of an overlap there
    return p;
}
}  // namespace

// At least one old file is kept, because Rotate moves the current file to number 1.
JsonLinesSink::JsonLinesSink(std::filesystem::path file, std::uintmax_t capBytes, int keep)
    : file_(std::move(file)), cap_(capBytes), keep_(keep < 1 ? 1 : keep) {}

std::string JsonLinesSink::Line(const AnalyticsEvent& e, const std::string& sessionId) {
    nlohmann::ordered_json j;
    j["time"] = e.localTime;
    j["game_time"] = e.gameTime;
    j["session"] = sessionId;
    j["service"] = e.service;
    j["name"] = e.name;
    j["parameters"] = e.parameters;
    // Never throws: a text that is not UTF-8 is written with U+FFFD in its place.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void JsonLinesSink::Rotate() {
    std::error_code ec;
    std::filesystem::remove(Numbered(file_, keep_), ec);
    // Works from the highest number down so that each target is free: with three kept, .3 is
    // removed, .2 becomes .3, .1 becomes .2, and the file becomes .1.
    for (int n = keep_ - 1; n >= 1; --n) {
        if (std::filesystem::exists(Numbered(file_, n), ec))
            std::filesystem::rename(Numbered(file_, n), Numbered(file_, n + 1), ec);
    }
    std::filesystem::rename(file_, Numbered(file_, 1), ec);
    if (ec) Log::Errorf("{}: could not rotate the analytics file: {}", file_.string(), ec.message());
}

void JsonLinesSink::Write(const AnalyticsEvent& event, const std::string& sessionId) {
    std::string line = Line(event, sessionId);
    std::error_code ec;
    auto size = std::filesystem::exists(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
    // An empty file is not rotated, so a single line larger than the cap is still written.
    if (!ec && size > 0 && size + line.size() > cap_) Rotate();
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << line;
    out.flush();
    if (!out) {
        // Logged once per run of failures; a successful write arms the message again.
        if (!failed_)
            Log::Errorf("{}: could not append to the analytics file; events stay in memory", file_.string());
        failed_ = true;
        return;
    }
    failed_ = false;
}

}  // namespace tv
