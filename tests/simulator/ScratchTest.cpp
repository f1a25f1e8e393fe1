/*
 * Prints tables to the console for a person to read: one test flies a plane through a scripted
 * series of button presses, the other samples how high the world lies along a line. Environment
 * variables choose plane, level, speed and script, each with a fallback, so another trial needs no
 * rebuild. The flight runs in a scene edited to load one world for every level, while the ground
 * test opens the scene file as it stands.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/physics/Physics.h"
#include "platform/ui/Slider.h"
#include "simulator/AutoPilot.h"
#include "simulator/GamePlayFixture.h"
namespace tv::test {
namespace {
Json Scene(const std::string& world) {
    std::ifstream in(Assets::Folder() + "/scenes/Game_Play.json");
    Json scene = Json::parse(in);
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "GameManager") {
            // A reference, so the edits land in the scene that is returned. The manager has to be
            // the object's first component.
            Json& gm = o["components"][0];
            gm["worldFolder"] = FixtureWorldFolder();
            for (auto& level : gm["levels"]) level = world;
        }
    return scene;
}
class Scratch : public GamePlayFixture {};
TEST_F(Scratch, Buttons) {
    int plane = std::atoi(std::getenv("XPLANE") ? std::getenv("XPLANE") : "0");
    float slider = std::atof(std::getenv("XSLIDER") ? std::getenv("XSLIDER") : "0.75");
    std::string pattern = std::getenv("XPAT") ? std::getenv("XPAT") : "R";
    Prefs::SetInt(Keys::FirstTime, 1);
    Prefs::SetInt(Keys::MobileControlType, 1);
    Open(2, plane, Scene("ScratchSky"));
    Game_Manager& gm = GM();
    // wait for the intro to end
    for (int i = 0; i < 60 * 30 && !gm.playPanel->activeInHierarchy(); ++i) Frames(1);
    SpeedSlider().setValue(slider);
    Frames(60 * 20);  // settle straight
    auto& b = *gm.btnController;
    double t = 0;
    Vector3 lastH;
    auto heading = [&] {
        Vector3 v = Body().velocity();
        // Zero along +z and growing toward +x: a velocity of (1, 0, 1) prints as 45 degrees before
        // h0 is taken off.
        return std::atan2(v.x, v.z);
    };
    float h0 = heading();
    // pattern: sequence of segments "X:secs" where X in R L U D N
    const char* p = pattern.c_str();
    while (*p) {
        char c = *p;
        ++p;
        // In "R:2.5,N:1" p stands on the colon here; strtod reads 2.5 and moves p to the comma,
        // which the next line skips.
        double secs = std::strtod(p + 1, const_cast<char**>(&p));
        if (*p == ',') ++p;
        // Everything is let go before the segment's own button goes down, so N flies with no
        // button held.
        b.Right_pointerUp();
        b.Left_pointerUp();
        if (AeroplaneUserControl4Axis::up) b.UP_pointerUp();
        if (AeroplaneUserControl4Axis::Low) b.Down_pointerUp();
        if (c == 'R') b.Right_pointerDown();
        if (c == 'L') b.Left_pointerDown();
        if (c == 'U') b.UP_pointerDown();
        if (c == 'D') b.Down_pointerDown();
        // Rounded to whole frames at 60 a second: 2.5 seconds are 150.
        int n = static_cast<int>(secs * 60 + 0.5);
        for (int k = 0; k < n; ++k) {
            Frames(1);
            t += kFrame;
            // One row every sixth frame, so a second of flight prints ten.
            if (k % 6 == 0) {
                Vector3 v = Body().velocity();
                Vector3 pos = gm.gamePlay_active_plane->transform().position();
                std::printf("t %.2f %c bank %.1f pitch %.1f path %.1f hdg %.1f spd %.1f y %.1f thr %.2f\n", t,
                            c, Plane().RollAngle() * 57.3f, Plane().PitchAngle() * 57.3f,
                            std::asin(v.y / v.magnitude()) * 57.3f, (heading() - h0) * 57.3f, v.magnitude(),
                            pos.y, Plane().Throttle());
            }
        }
    }
}
}  // namespace
}  // namespace tv::test
namespace tv::test {
namespace {
TEST_F(Scratch, Ground) {
    int level = std::atoi(std::getenv("XLEVEL") ? std::getenv("XLEVEL") : "6");
    std::ifstream in(Assets::Folder() + "/scenes/Game_Play.json");
    Open(level, 1, Json::parse(in));
    Frames(5);
    for (float z = -3000; z <= 1500; z += 100) {
        RaycastHit hit;
        // Stays -999 where the ray, which reaches from 5000 down to -15000, meets nothing.
        float top = -999;
        if (Physics::Raycast({0, 5000, z}, Vector3::down(), hit, 20000.0f)) top = hit.point.y;
        std::printf("z %.0f top %.1f\n", z, top);
    }
}
}  // namespace
}  // namespace tv::test
