/*
 * Loads mini levels and measures what stands in them against the numbers the aircraft flies by,
 * gathering a LevelFault for what does not fit. CheckMiniLevels walks the numbers found by
 * MiniLevels, CheckMiniLevel shows one level in an engine of its own, and CheckLoadedMiniLevel
 * hands it to a MiniCheck that lives for one Run. The checks share finishX_ and the fault list:
 * the finish is looked up before the land, the placed things and the lanes, which measure against
 * it, and a level without one is checked no further. The level has to be active by then, since
 * rows and cave openings are read from the live objects.
 */
#include "app/MiniLevelCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/EventManager.h"
#include "mini/CaveGap.h"
#include "mini/PlayerController.h"
#include "mini/Row.h"
#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"

namespace tv {

namespace {

constexpr float kFloor = PlayerController::kFloor, kCeiling = PlayerController::kCeiling;
// The band from kFloor to kCeiling is for the aircraft's middle. Checks where the body counts
// (finish, cave gaps, lanes) widen it by this much; Placed, which looks at middles, does not.
constexpr float kHalfHeight = 14;   // the aircraft's, flying level
constexpr float kGroundTop = -340;  // the land tiles' ground
constexpr float kTile = 2048;       // a stretch of spawned content per tile passed
// Where the collector lies when a level opens (Game_Mini.json: 1300 to 3300 behind a camera
// 200 ahead of the parked aircraft): the first tile's edge must lie in it to be counted then.
constexpr float kCollectorNear = -1100, kCollectorFar = -3100;
// How far past the finish the land must reach: a stretch brought just before it is met there.
constexpr float kLandPastFinish = 3000;
constexpr float kMinGap = 150;  // the least opening an aircraft 28 high can be steered through
// Spawned hurdles land in a stretch's first 600 (and reach 90 either side): a cave whose middle
// lies outside 850..1850 of its stretch may have one in its mouth.
constexpr float kCaveFrom = 850, kCaveTo = 1850;
constexpr float kFirstStretch = 4096;  // the first stretch the run is live for
constexpr float kLowestGapTop = 50;    // over a spawned building's roof (-40) and into the gap

// Edges in world units with x0 <= x1 and y0 <= y1, an order the overlap tests rely on.
struct Box {
    float x0, x1, y0, y1;
};

// The world boxes of an object's own 2D colliders.
std::vector<Box> Boxes(const SceneObject& o) {
    std::vector<Box> out;
    // The offset keeps the sign of the scale while the half sizes drop it, so a mirrored object
    // still gets its edges in order. At x 100 with offset 10, size 40 and scale -2 the middle is
    // 80 and the half width 40, giving 40 to 120. A collider that is neither box nor circle adds
    // nothing.
    for (const Collider2D* c : o.GetComponents<Collider2D>()) {
        Vector3 p = c->transform().position();
        Vector3 s = c->transform().lossyScale();
        float cx = p.x + c->offset.x * s.x, cy = p.y + c->offset.y * s.y;
        if (auto* b = dynamic_cast<const BoxCollider2D*>(c)) {
            float hx = std::abs(b->size.x * s.x) / 2, hy = std::abs(b->size.y * s.y) / 2;
            out.push_back({cx - hx, cx + hx, cy - hy, cy + hy});
        } else if (auto* r = dynamic_cast<const CircleCollider2D*>(c)) {
            // A circle stays round under uneven scale, so the larger of the two scales sets its
            // radius.
            float rad = r->radius * std::max(std::abs(s.x), std::abs(s.y));
            out.push_back({cx - rad, cx + rad, cy - rad, cy + rad});
        }
    }
    return out;
}

class MiniCheck {
  public:
    MiniCheck(Engine& engine, SceneObject& level, int number, const std::string& file)
        : engine_(engine), level_(level), number_(number), file_(file) {}

    // Finish must run before Land, Placed and Lanes because it sets finishX_. Without a finish the
    // run stops, keeping what Rows found, since the later measurements would be taken from x 0.
    std::vector<LevelFault> Run() {
        Rows();
        if (!Finish()) return faults_;
        Land();
        Caves();
        Placed();
        Buildings();
        if (number_ >= 2) Lanes();
        return faults_;
    }

  private:
    // For faults that belong to an object; its x goes in front of the text so that copies sharing
    // a path can be told apart. Faults about something absent are pushed directly under the
    // level's name.
    void Fault(const SceneObject& o, const std::string& what) {
        faults_.push_back(
            {file_, o.transform().Path(), fmt::format("(x {:.0f}) {}", o.transform().position().x, what)});
    }
    // The engine searches by tag through all it holds, so the result is narrowed to what hangs
    // under this level.
    std::vector<SceneObject*> Tagged(const char* tag) const {
        std::vector<SceneObject*> mine;
        for (SceneObject* o : engine_.FindObjectsWithTag(tag))
            if (o->transform().IsChildOf(level_.transform())) mine.push_back(o);
        return mine;
    }

    void Rows() {
        for (Row* row : level_.GetComponentsInChildren<Row>(true))
            if (!row->built())
                Fault(row->object(), "makes no copies: it needs an item and a count from 1 to 200");
    }

    bool Finish() {
        auto finishes = Tagged("Finish");
        if (finishes.empty()) {
            faults_.push_back({file_, level_.name, "missing: the level has no \"Finish\""});
            return false;
        }
        if (finishes.size() > 1)
            for (size_t i = 1; i < finishes.size(); ++i)
                Fault(*finishes[i], "a second \"Finish\": the first one met ends the level");
        SceneObject& f = *finishes.front();
        // With several finishes the first in the engine's search order is measured; the others are
        // reported and the check goes on.
        finishX_ = f.transform().position().x;
        if (f.name != "Finish")
            Fault(f, "tagged \"Finish\" but named \"" + f.name + "\": the finish is named \"Finish\"");
        // One box has to span the whole band by itself, the aircraft's half height included at
        // both ends; two boxes stacked on each other do not count as reaching across.
        bool across = false;
        for (const Box& b : Boxes(f))
            across = across || (b.y0 <= kFloor - kHalfHeight && b.y1 >= kCeiling + kHalfHeight);
        if (!across) Fault(f, "does not reach from the floor to the ceiling: the aircraft can fly past it");
        if (finishX_ <= 0) Fault(f, "lies behind the start");
        return true;
    }

    void Land() {
        auto tiles = Tagged("BG");
        if (tiles.empty()) {
            faults_.push_back({file_, level_.name, "missing: the level has no land tiles (\"BG\")"});
            return;
        }
        // Where each tile is counted: its trigger's middle.
        std::vector<std::pair<float, SceneObject*>> edges;
        for (SceneObject* t : tiles) {
            // The tile's own position serves when it has no trigger; with several triggers the
            // last one counts. A tile at -2048 whose trigger is offset by 512 at scale 1 is
            // counted at -1536, which lies in the collector's range.
            float edge = t->transform().position().x;
            for (const Collider2D* c : t->GetComponents<Collider2D>())
                if (c->isTrigger)
                    edge = t->transform().position().x + c->offset.x * t->transform().lossyScale().x;
            edges.push_back({edge, t});
        }
        // Sorted from left to right, since the first and last tile and the distances between
        // neighbours are read from this order below.
        std::sort(edges.begin(), edges.end(), [](auto& a, auto& b) { return a.first < b.first; });
        if (edges.front().first > kCollectorNear || edges.front().first < kCollectorFar)
            Fault(
                *edges.front().second,
                fmt::format("the first tile is counted at x {:.0f}, not within {:.0f} to {:.0f} where the "
                            "collector lies "
                            "as the level opens: what each tile brings would not land ahead of the aircraft",
                            edges.front().first, kCollectorFar, kCollectorNear));
        // Distances are taken from neighbour to neighbour, with 1 unit of tolerance. A single
        // inner tile moved 100 to the right therefore shows up twice, as 2148 before it and 1948
        // after it.
        for (size_t i = 1; i < edges.size(); ++i)
            if (std::abs(edges[i].first - edges[i - 1].first - kTile) > 1)
                Fault(*edges[i].second,
                      fmt::format("{:.0f} from the tile before, not {:.0f}: the land has a gap or an "
                                  "overlap, and the stretches it brings drift",
                                  edges[i].first - edges[i - 1].first, kTile));
        if (edges.back().first < finishX_ + kLandPastFinish)
            Fault(*edges.back().second,
                  fmt::format(
                      "the land ends at x {:.0f}, less than {:.0f} past the finish: ground units brought "
                      "near the end would fall through",
                      edges.back().first, kLandPastFinish));
    }

    void Caves() {
        struct Cave {
            SceneObject* o;
            float x, lo, hi;
        };
        std::vector<Cave> caves;
        for (CaveGap* gap : level_.GetComponentsInChildren<CaveGap>(true)) {
            float lo = 0, hi = 0;
            // A cave whose opening cannot be read is reported and left out of the list, so the
            // caves on either side of it are then compared with each other.
            if (!gap->Opening(lo, hi)) {
                Fault(gap->object(), "lacks its walls \"Top\" and \"Bottom\" with box colliders");
                continue;
            }
            caves.push_back({&gap->object(), gap->transform().position().x, lo, hi});
        }
        // The search order need not follow the flight, and the climb test below needs the cave met
        // just before at i - 1.
        std::sort(caves.begin(), caves.end(), [](auto& a, auto& b) { return a.x < b.x; });
        for (size_t i = 0; i < caves.size(); ++i) {
            const Cave& c = caves[i];
            // The part of the gap that the aircraft's body can use: both ends are cut to the band
            // widened by half its height. A gap wholly outside the band gives a negative number,
            // shown as 0 in the message.
            float usable = std::min(c.hi, kCeiling + kHalfHeight) - std::max(c.lo, kFloor - kHalfHeight);
            if (usable < kMinGap)
                Fault(*c.o, fmt::format(
                                "its gap ({:.0f} to {:.0f}) leaves {:.0f} of the band, less than the {:.0f} "
                                "an aircraft can be steered through",
                                c.lo, c.hi, std::max(usable, 0.0f), kMinGap));
            // Starts at 4096 - 2048 + 1850 = 3898, the end of the allowed window in the stretch
            // before the first live one. A cave at 3950 is 1902 into its stretch, already too near
            // the hurdles of the next one, so it is checked too.
            if (c.x >= kFirstStretch - kTile + kCaveTo) {
                // Stretches begin at multiples of kTile: a cave at 5000 lies 904 into its stretch
                // and passes.
                float in = std::fmod(c.x, kTile);
                if (in < kCaveFrom || in > kCaveTo)
                    Fault(*c.o,
                          fmt::format(
                              "lies {:.0f} into its stretch, outside {:.0f} to {:.0f}: a spawned building "
                              "or bird may stand in its mouth",
                              in, kCaveFrom, kCaveTo));
                if (c.hi < kLowestGapTop)
                    Fault(*c.o,
                          fmt::format(
                              "its gap's top ({:.0f}) lies below {:.0f}: an aircraft coming over a spawned "
                              "building cannot get in",
                              c.hi, kLowestGapTop));
            }
            // The first cave has no cave before it, and more than one tile apart the height
            // difference is not judged. This skips the rest of the loop body, so a new check for
            // single caves belongs above it.
            if (i == 0 || c.x - caves[i - 1].x > kTile) continue;
            // From the last cave's gap to this one's in the room between (the nose lifts the
            // aircraft far faster than gravity sinks it).
            const Cave& b = caves[i - 1];
            // Caves 1000 apart leave 600 of room, which allows a climb of 0.8 * 600 - 60 = 420 but
            // a sink of just 0.4 * 600 - 100 = 140.
            float room = c.x - b.x - 260 - 140;
            // The least change of height, keeping 40 inside the edges of both gaps. From a gap of
            // 0 to 200 into one of 300 to 500 it goes from 160 to 340, so up is 180 and down is 0.
            float up = std::max(0.0f, (c.lo + 40) - (b.hi - 40)),
                  down = std::max(0.0f, (b.lo + 40) - (c.hi - 40));
            // With little room the limit turns negative, and then the slightest climb is a fault;
            // the test for up > 0 keeps a level passage out of it. The sink below works the same
            // way.
            if (up > 0 && up > 0.8f * room - 60)
                Fault(*c.o,
                      fmt::format(
                          "its gap lies {:.0f} above the last cave's, too far to climb in the room between",
                          up));
            if (down > 0 && down > 0.4f * room - 100)
                Fault(*c.o,
                      fmt::format(
                          "its gap lies {:.0f} below the last cave's, too far to sink in the room between",
                          down));
        }
    }

    void Placed() {
        for (const char* tag : {"Ring", "Coin", "pickup", "health", "Bird"})
            for (SceneObject* o : Tagged(tag)) {
                Vector3 p = o->transform().position();
                // The object's middle is judged, and a middle exactly on the floor, the ceiling,
                // the start or the finish passes. One object can collect a height fault and a
                // distance fault.
                if (p.y < kFloor || p.y > kCeiling)
                    Fault(*o,
                          fmt::format(
                              "at height {:.0f}, outside the band the aircraft flies in ({:.0f} to {:.0f})",
                              p.y, kFloor, kCeiling));
                if (p.x > finishX_) Fault(*o, "lies past the finish");
                if (p.x < 0) Fault(*o, "lies behind the start");
            }
    }

    void Buildings() {
        for (SceneObject* o : Tagged("EnemyBuilding")) {
            // A part whose direct parent carries the same tag belongs to that building and is not
            // measured as one of its own.
            if (o->transform().parent() && o->transform().parent()->object().CompareTag("EnemyBuilding"))
                continue;
            if (!o->GetComponent<BoxCollider2D>()) continue;  // a balloon hangs where it is put
            // Each box is judged by itself, so each has to stay more than 60 under the ceiling's
            // height or touch it exactly, and to stand on the ground within 1 unit.
            for (const Box& b : Boxes(*o)) {
                if (b.y1 > kCeiling - 60)
                    Fault(*o, fmt::format("reaches {:.0f}, too near the ceiling: no way over it", b.y1));
                if (std::abs(b.y0 - kGroundTop) > 1)
                    Fault(*o,
                          fmt::format("its foot is at {:.0f}, not on the ground ({:.0f})", b.y0, kGroundTop));
            }
        }
    }

    void Lanes() {
        // With nobody at the controls the aircraft skims the floor; with the press held it
        // keeps to the ceiling: from level 2 on, something must stand in each lane.
        bool floor = false, ceiling = false;
        for (const char* tag : {"cave", "EnemyBuilding"})
            for (SceneObject* o : Tagged(tag)) {
                if (o->transform().position().x > finishX_) continue;
                for (const Box& b : Boxes(*o)) {
                    // A lane is the strip, 28 high, that the aircraft's body covers at the floor
                    // or the ceiling. Touching it is enough, and one tall box may fill both lanes.
                    floor = floor || (b.y0 <= kFloor + kHalfHeight && b.y1 >= kFloor - kHalfHeight);
                    ceiling = ceiling || (b.y0 <= kCeiling + kHalfHeight && b.y1 >= kCeiling - kHalfHeight);
                }
            }
        if (!floor)
            faults_.push_back(
                {file_, level_.name,
                 "nothing stands in the floor's lane before the finish: with no input the aircraft "
                 "skims the floor to the end"});
        if (!ceiling)
            faults_.push_back(
                {file_, level_.name,
                 "nothing stands in the ceiling's lane before the finish: with the press held the "
                 "aircraft keeps to the ceiling to the end"});
    }

    Engine& engine_;
    SceneObject& level_;
    int number_;
    std::string file_;
    // Set by Finish; 0 until then.
    float finishX_ = 0;
    std::vector<LevelFault> faults_;
};

std::string MiniFile(int number) {
    return fmt::format("{}/levels/mini/Mini{:02}.json", Assets::Folder(), number);
}

}  // namespace

std::vector<int> MiniLevels() {
    std::vector<int> levels;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(Assets::Folder() + "/levels/mini", ec)) {
        std::string n = e.path().filename().string();
        // The length of 11 is "Mini", two digits and ".json"; testing it first keeps the reads of
        // n[4] and n[5] within the name. "Mini07.json" gives 7, while "Mini7.json" is passed over.
        // A folder that cannot be opened gives an empty list through ec.
        if (n.size() == 11 && n.rfind("Mini", 0) == 0 && e.path().extension() == ".json" &&
            std::isdigit(static_cast<unsigned char>(n[4])) && std::isdigit(static_cast<unsigned char>(n[5])))
            levels.push_back(std::stoi(n.substr(4, 2)));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::vector<LevelFault> CheckLoadedMiniLevel(Engine& engine, SceneObject& level, int number,
                                             const std::string& file) {
    return MiniCheck(engine, level, number, file).Run();
}

std::vector<LevelFault> CheckMiniLevel(int number) {
    const std::string file = MiniFile(number);
    // A fresh engine for the one level, so nothing of another level is found by tag. It ends with
    // this call; the faults hold their own strings and outlive it.
    Engine engine;
    std::string error;
    const std::string name = fmt::format("Mini{:02}", number);
    SceneObject* shape = engine.LoadTemplate("../levels/mini/" + name, error);
    if (!shape) return {{file, "", error}};
    // Has to exist before the level is activated below, because the level's components start up
    // then.
    engine.CreateObject("EventManager")->AddComponent<EventManager>();  // what the level's things listen on
    SceneObject* level = engine.Instantiate(*shape);
    // Paths in the faults start with this name, whatever the template's root is called.
    level->name = name;
    level->SetActive(true);  // rows make their copies, caves set their walls, buildings stand
    return CheckLoadedMiniLevel(engine, *level, number, file);
}

std::vector<LevelFault> CheckMiniLevels() {
    std::vector<LevelFault> faults;
    std::vector<int> levels = MiniLevels();
    for (int number : levels) {
        auto found = CheckMiniLevel(number);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    // An empty folder would otherwise look like a set of levels without faults.
    if (levels.empty())
        faults.push_back({Assets::Folder() + "/levels/mini", "", "no level files MiniNN.json"});
    return faults;
}

}  // namespace tv
