#pragma once
// The recorded flights the game keeps in its data folder, under replays/: the last flight
// flown ("last.tvr") and each level's best ("Level07-best.tvr"), nothing else. A file that
// is damaged, foreign or from a newer game is named in one warning and left alone (the next
// flight of that kind replaces it). With no folder set, flights are kept in memory only.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "simulator/replay/FlightRecording.h"

namespace tv {

class ReplayStore {
  public:
    static ReplayStore& Get();

    // Where the files go; empty keeps everything in memory (tests, a run with no data folder).
    void SetFolder(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }
    // Forgets what was read (tests).
    void Reset();

    // Keeps `flight` as the last one flown.
    void KeepLast(std::shared_ptr<const FlightRecording> flight);
    std::shared_ptr<const FlightRecording> last();
    // Keeps a completed `flight` as its level's best when it beats the best kept; hands back
    // the best it had before (null when there was none).
    std::shared_ptr<const FlightRecording> OfferBest(std::shared_ptr<const FlightRecording> flight);
    std::shared_ptr<const FlightRecording> Best(int level);

    std::filesystem::path LastPath() const;
    std::filesystem::path BestPath(int level) const;

    // A replay file: null with one warning naming it (once a run for each file) when it cannot
    // be read or is not a flight this game can play; `why` says which.
    std::shared_ptr<const FlightRecording> Load(const std::filesystem::path& path,
                                                std::string* why = nullptr);
    // Writes atomically (a half-written file never replaces a good one).
    static bool Save(const std::filesystem::path& path, const FlightRecording& flight, std::string& error);

  private:
    std::shared_ptr<const FlightRecording> Cached(const std::filesystem::path& path, bool& known);
    void Write(const std::filesystem::path& path, const FlightRecording& flight);

    std::filesystem::path folder_;
    std::shared_ptr<const FlightRecording> last_;
    bool lastRead_ = false;
    std::map<int, std::shared_ptr<const FlightRecording>> best_;
    std::set<std::string> warned_;
};

}  // namespace tv
