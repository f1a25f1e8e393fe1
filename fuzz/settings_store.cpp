// The stored-settings reader over a damaged file: the input is the whole settings file. It
// is opened (or reported and moved aside), written once and opened again; whatever was read
// the first time is read the second time, with the write on top.

#include <unistd.h>

#include <filesystem>

#include "FuzzSupport.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

namespace fs = std::filesystem;

std::chrono::system_clock::time_point FixedNow() {
    return std::chrono::system_clock::time_point{std::chrono::hours{24 * 365 * 57}};
}

// A folder on a memory file system where there is one, made once and emptied around each input.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("tolvara-fuzz-store-" + std::to_string(::getpid()));
    }();
    return folder;
}

void Empty(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tv::fuzz::Initialize();
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    // The folder goes with the process.
    std::atexit([] {
        std::error_code e;
        fs::remove_all(Folder(), e);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    fuzz::FreshRun run;
    // The folder is empty here: made so, and emptied when the last input ended.
    {
        FILE* f = std::fopen((Folder() / "settings.db").c_str(), "wb");
        if (!f) std::abort();
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::vector<SettingEntry> before;
    {
        auto store = SqliteSettingsStore::Open(Folder(), FixedNow);
        TV_FUZZ_REQUIRE(store != nullptr, "a damaged file is moved aside and a fresh one used");
        before = store->Entries();
        store->SetInt("Cash", 7);
    }
    auto again = SqliteSettingsStore::Open(Folder(), FixedNow);
    TV_FUZZ_REQUIRE(again != nullptr, "the file written last time opens");
    TV_FUZZ_REQUIRE(again->GetInt("Cash", -1) == 7, "the write is kept");
    for (const auto& e : before)
        if (e.key != "Cash") TV_FUZZ_REQUIRE(again->HasKey(e.key), "what was read is read again");
    again.reset();
    Empty(Folder());
    return 0;
}
