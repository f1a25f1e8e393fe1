/*
 * Keeps recorded flights in memory and, when a folder is set, on disk as well. A lookup of the
 * last or best flight goes to memory first and reads the file through Cached and Load only the
 * first time; a missing or refused file is remembered as null, so it is not read again. Keeping a
 * flight updates memory before Write puts it on disk through Save, so a failed write costs only
 * the file. SetFolder and Reset drop what is remembered, along with the list of files already
 * warned about.
 */
#include "simulator/replay/ReplayStore.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "platform/Files.h"
#include "platform/Log.h"

namespace tv {

namespace {
// 64 MiB, or 67,108,864 bytes: checked before the file is read, since Load takes the whole of it
// into memory.
constexpr std::uintmax_t kMaxFileSize = 64u << 20;
}

ReplayStore& ReplayStore::Get() {
    static ReplayStore store;
    return store;
}

void ReplayStore::SetFolder(std::filesystem::path folder) {
    // What is cached came from the old folder, so it goes before the new path is set.
    Reset();
    folder_ = std::move(folder);
}

void ReplayStore::Reset() {
    last_.reset();
    lastRead_ = false;
    best_.clear();
    warned_.clear();
}

std::filesystem::path ReplayStore::LastPath() const {
    return folder_.empty() ? std::filesystem::path() : folder_ / "last.tvr";
}

// The level is padded to at least two digits: 7 gives Level07-best.tvr and 100 gives
// Level100-best.tvr.
std::filesystem::path ReplayStore::BestPath(int level) const {
    return folder_.empty() ? std::filesystem::path() : folder_ / fmt::format("Level{:02}-best.tvr", level);
}

std::shared_ptr<const FlightRecording> ReplayStore::Load(const std::filesystem::path& path,
                                                         std::string* whyOut) {
    std::string why;
    // Each failure fills whyOut, but a path is logged only when its insert into warned_ succeeds,
    // that is, the first time.
    auto fail = [&](std::string reason) -> std::shared_ptr<const FlightRecording> {
        if (whyOut) *whyOut = reason;
        if (warned_.insert(path.string()).second)
            Log::Warningf("Replay file {} is not used: {}.", path.string(), reason);
        return nullptr;
    };
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail("it cannot be read (" + ec.message() + ")");
    if (size > kMaxFileSize) return fail("it is far larger than any recorded flight");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("it cannot be opened");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto flight = std::make_shared<FlightRecording>();
    if (!DecodeRecording(bytes.data(), bytes.size(), *flight, why)) return fail(why);
    return flight;
}

bool ReplayStore::Save(const std::filesystem::path& path, const FlightRecording& flight, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = path.parent_path().string() + ": cannot make the folder (" + ec.message() + ")";
        return false;
    }
    std::vector<std::uint8_t> bytes = EncodeRecording(flight);
    return WriteFileAtomically(path.string(), std::string(bytes.begin(), bytes.end()), error);
}

void ReplayStore::Write(const std::filesystem::path& path, const FlightRecording& flight) {
    if (path.empty()) return;
    std::string error;
    if (Save(path, flight, error))
        Log::Infof("Flight kept in {}.", path.string());
    else
        Log::Warningf("The flight could not be kept: {}", error);
    warned_.erase(path.string());  // a good file now: a later fault is news again
}

std::shared_ptr<const FlightRecording> ReplayStore::Cached(const std::filesystem::path& path, bool& known) {
    // True even when there is no file, so last() does not ask the disk again before the next
    // Reset.
    known = true;
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return nullptr;
    return Load(path);
}

void ReplayStore::KeepLast(std::shared_ptr<const FlightRecording> flight) {
    if (!flight) return;
    last_ = std::move(flight);
    lastRead_ = true;
    Write(LastPath(), *last_);
}

std::shared_ptr<const FlightRecording> ReplayStore::last() {
    if (!lastRead_) last_ = Cached(LastPath(), lastRead_);
    return last_;
}

std::shared_ptr<const FlightRecording> ReplayStore::Best(int level) {
    auto it = best_.find(level);
    if (it != best_.end()) return it->second;
    bool known = false;
    auto flight = Cached(BestPath(level), known);
    // A file that holds another level's flight is not this level's best.
    if (flight && flight->level != level) {
        if (warned_.insert(BestPath(level).string()).second)
            Log::Warningf("Replay file {} is not used: it holds a flight of level {}.",
                          BestPath(level).string(), flight->level);
        flight.reset();
    }
    // A null is stored too: the next call finds the entry and returns without touching the disk.
    best_[level] = flight;
    return flight;
}

std::shared_ptr<const FlightRecording> ReplayStore::OfferBest(std::shared_ptr<const FlightRecording> flight) {
    if (!flight || flight->outcome != FlightOutcome::Completed) return Best(flight ? flight->level : 0);
    // Fetched before best_ is overwritten, because the caller compares the new flight with the old
    // best.
    std::shared_ptr<const FlightRecording> before = Best(flight->level);
    if (before && !flight->Beats(*before)) return before;
    best_[flight->level] = flight;
    Write(BestPath(flight->level), *flight);
    return before;
}

}  // namespace tv
