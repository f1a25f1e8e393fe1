#pragma once
// Appends analytics events to a JSON Lines file, one event a line:
//   {"time": "2026-12-23 20:00:00", "game_time": 12.5, "session": "...", "service": "analytics",
//    "name": "level_start0", "parameters": {}}
// Each line is flushed as it is written. When the file would grow past its cap it is
// rotated: FILE becomes FILE.1, FILE.1 becomes FILE.2, and so on up to `keep` old files.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/analytics/AnalyticsSink.h"

namespace tv {

class JsonLinesSink : public AnalyticsSink {
  public:
    static constexpr std::uintmax_t kDefaultCap = 1024 * 1024;
    static constexpr int kDefaultKeep = 3;

    explicit JsonLinesSink(std::filesystem::path file, std::uintmax_t capBytes = kDefaultCap,
                           int keep = kDefaultKeep);
    void Write(const AnalyticsEvent& event, const std::string& sessionId) override;

    const std::filesystem::path& file() const { return file_; }
    static std::string Line(const AnalyticsEvent& event, const std::string& sessionId);

  private:
    void Rotate();

    std::filesystem::path file_;
    std::uintmax_t cap_;
    int keep_;
    bool failed_ = false;  // a write failed: said once, then kept trying quietly
};

}  // namespace tv
