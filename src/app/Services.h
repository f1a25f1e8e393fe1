#pragma once
// Start-up of the outside services the game talks to: the ad network (its settings, the
// stored consent answer) and analytics (the JSON Lines file). Call once, before the first
// scene, with the data folder (an empty path keeps everything in memory). The game sees
// only the platform's front classes; which concrete service stands behind them is decided
// here, in the app.

#include <filesystem>

namespace tv {

void InitServices(const std::filesystem::path& dataFolder);

}  // namespace tv
