#include "app/App.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv {

int RunApp(int argc, char** argv) {
    CLI::App app{"Tolvara"};
    bool headless = false;
    std::string scene = "Start";
    app.add_flag("--headless", headless, "Run with no window");
    app.add_option("--scene", scene, "First scene to load");
    CLI11_PARSE(app, argc, argv);
    Log::SetEcho(true);
    Engine engine;
    if (!engine.LoadScene(scene)) return 1;
    for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60.0);
    return 0;
}

}  // namespace tv
