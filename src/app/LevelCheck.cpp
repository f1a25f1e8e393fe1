/*
 * Finds faults in level worlds by loading them into an engine and probing them with rays and
 * overlap spheres, listing what it finds instead of stopping at the first fault. CheckLevels goes
 * through the level numbers, CheckLevel loads one world and steps it, and CheckLoadedLevel runs a
 * WorldCheck over the result. The colliders must have joined the physics world before that last
 * call, or the probes miss them. The stages of a WorldCheck share the start, route and runway that
 * Run looks up first, and add to one fault list.
 */
#include "app/LevelCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "app/LevelView.h"
#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "simulator/Game_Manager.h"

namespace tv {

namespace {

constexpr float kRingClearance = 12.0f;  // room a plane needs inside a ring's hoop (radius 16)
constexpr float kGoalClearance = 50.0f;  // room between the start and any goal trigger

// One world under check: its objects, the physics world they stand in, and the faults found.
class WorldCheck {
  public:
    WorldCheck(Engine& engine, int level, const std::string& file)
        : engine_(engine), level_(level), file_(file), world_(fmt::format("Level{:02}", level)) {}

    std::vector<LevelFault> Run() {
        SceneObject* world = engine_.Find(world_);
        if (!world) {
            Fault(world_, "the world object is missing");
            return faults_;
        }
        // What the game itself refuses comes first; the rest are the rules of a good level.
        for (const WorldFault& f : UnplayableFaults(*world, level_)) Fault(f.object, f.what);
        // These lookups come before the stages, which read the pointers without searching again. A
        // null one skips the stages that need it; Goal always runs and tests runway_ itself.
        start_ = engine_.Find(world_ + "/StartPoint");
        route_ = engine_.Find(world_ + "/Route");
        runway_ = engine_.Find("runway");
        if (!start_) Fault(world_ + "/StartPoint", "missing: the level has no starting point");
        if (!runway_) Fault(world_, "missing: no object named \"runway\"");
        if (runway_) Runway();
        if (start_) Start();
        if (start_ && route_) Route();
        Goal();
        return faults_;
    }

  private:
    void Fault(const std::string& object, const std::string& what) {
        faults_.push_back({file_, object, what});
    }
    void Fault(const SceneObject& o, const std::string& what) { Fault(o.transform().Path(), what); }

    // Triggers are ignored, so a ring or goal trigger never passes for ground. False means nothing
    // solid within 5000 m straight down.
    bool GroundBelow(Vector3 p, RaycastHit& hit) const {
        return Physics::Raycast(p, Vector3::down(), 5000.0f, hit, Physics::DefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore);
    }
    static std::vector<Collider*> SolidsAround(Vector3 p, float radius) {
        return Physics::OverlapSphere(p, radius, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    }
    std::vector<SceneObject*> Tagged(const char* tag) const { return engine_.FindObjectsWithTag(tag); }
    // Measured along the runway's own axes, so its heading does not matter: under 25 to either
    // side, under 700 from the middle lengthwise and under 20 above. There is no lower limit on
    // height. Call it only with runway_ set.
    bool OnRunway(const SceneObject& o) const {
        Vector3 local = runway_->transform().InverseTransformPoint(o.transform().position());
        return std::abs(local.x) < 25.0f && std::abs(local.z) < 700.0f && local.y < 20.0f;
    }

    void Runway() {
        if (runway_->tag == "hurdleCollision")
            Fault(*runway_, "tagged \"hurdleCollision\": landing would crash");
        if (!runway_->GetComponent<BoxCollider>()) Fault(*runway_, "has no BoxCollider to carry the plane");
    }

    // Two sets of rules: an airborne start is judged by its attitude, height and free space and
    // returns early, while a take-off start is judged by its place on the runway.
    void Start() {
        Transform& s = start_->transform();
        // Triggers are included here, unlike in the other probes, because the goals being looked
        // for are triggers.
        for (Collider* c : Physics::OverlapSphere(s.position(), kGoalClearance, Physics::AllLayers,
                                                  QueryTriggerInteraction::Collide)) {
            const std::string& tag = c->object().tag;
            if (c->isTrigger && (tag == "Completed" || tag == "CompletedParking"))
                Fault(*start_, fmt::format("lies inside the goal {}: the level ends before it starts",
                                           c->object().transform().Path()));
        }
        RaycastHit hit;
        // The game counts levels from 0 in this call, so level 1 asks about index 0.
        if (Game_Manager::IsAirborneStart(level_ - 1)) {
            // The y of a unit forward vector is the sine of the pitch, so 0.02 allows about 1.1
            // degrees up or down. That says nothing of roll, which the test of up() covers: a
            // start flying upside down has a level nose but up().y near -1.
            if (std::abs(s.forward().y) > 0.02f) Fault(*start_, "not level: an airborne start flies level");
            if (std::abs(s.up().y - 1.0f) > 0.001f)
                Fault(*start_, "not upright: an airborne start flies upright");
            if (!GroundBelow(s.position(), hit))
                Fault(*start_, "no ground below the airborne start: it lies inside the ground");
            else if (hit.distance < 60.0f)
                Fault(*start_, fmt::format("only {:.0f} m above {}: an airborne start needs 60 m",
                                           hit.distance, hit.collider->object().transform().Path()));
            for (Collider* c : SolidsAround(s.position(), 30.0f))
                Fault(*start_, "lies inside " + c->object().transform().Path());
            if (route_ && route_->transform().childCount() > 0) {
                // The direction is taken in three dimensions, so a first ring far above or below
                // counts against the start too. A dot product of 0.9 allows about 26 degrees.
                Vector3 toFirst = route_->transform().GetChild(0)->position() - s.position();
                if (Vector3::Dot(s.forward(), toFirst.normalized()) <= 0.9f)
                    Fault(*start_, "does not face the first ring");
            }
            return;
        }
        if (!runway_) return;
        Vector3 local = runway_->transform().InverseTransformPoint(s.position());
        if (std::abs(local.x) >= 12.0f)
            Fault(*start_, "off the runway's centre line: a take-off start lies on it");
        // The runway reaches 700 from its middle, as in OnRunway, so a start at z = -200 has 700 +
        // 200 = 900 m ahead. One at -100 has only 800 and is a fault.
        if (local.z > -200.0f) Fault(*start_, "less than 900 m of runway ahead of the take-off start");
        if (local.y <= 1.0f || local.y >= 3.0f)
            Fault(*start_, "a take-off start stands 1 to 3 m above the runway, wheels down");
        if (Vector3::Dot(s.forward(), runway_->transform().forward()) <= 0.999f)
            Fault(*start_, "does not face along the runway");
        if (!GroundBelow(s.position(), hit))
            Fault(*start_, "no ground below the take-off start");
        else if (hit.collider->object().tag == "hurdleCollision")
            Fault(*start_, "stands on the hurdle " + hit.collider->object().transform().Path());
    }

    void Route() {
        Transform& r = route_->transform();
        if (r.childCount() > 0 && r.childCount() < 4)
            Fault(*route_, fmt::format("{} rings; a route has 4 or more", r.childCount()));
        // Tags are searched in the whole scene, not just under Route, so a stray object with this
        // tag is counted as well.
        if (Tagged("LastCheckPoints").size() != 1)
            Fault(*route_, fmt::format("{} rings tagged \"LastCheckPoints\"; the route ends in one",
                                       Tagged("LastCheckPoints").size()));
        // The start stands in for the ring before the first, so the first leg and the first ring's
        // direction are measured from it.
        Vector3 previous = start_->transform().position();
        for (int i = 0; i < r.childCount(); ++i) {
            SceneObject& ring = r.GetChild(i)->object();
            const char* tag = i + 1 == r.childCount() ? "LastCheckPoints" : "CheckPoints";
            if (ring.tag != tag)
                Fault(ring, fmt::format("tagged \"{}\", expected \"{}\"", ring.tag.str(), tag));
            Vector3 p = ring.transform().position();
            for (Collider* c : SolidsAround(p, kRingClearance))
                Fault(ring, "no plane can pass: blocked by " + c->object().transform().Path());
            RaycastHit hit;
            if (!GroundBelow(p, hit)) {
                Fault(ring, "no plane can pass: no ground under the ring, it lies inside the ground");
            } else {
                if (hit.distance < 30.0f)
                    Fault(ring, fmt::format("hangs {:.0f} m over {}; rings hang 30 m or more", hit.distance,
                                            hit.collider->object().transform().Path()));
                // The reverse of the runway's rule: the ground below a ring must carry the crash
                // tag that the runway must not have.
                if (hit.collider->object().tag != "hurdleCollision")
                    Fault(ring, "the ground under it, " + hit.collider->object().transform().Path() +
                                    ", does not crash");
            }
            // A ring should face along the line from the ring before it to the one after. The last
            // has no next, so the way in is carried on past it. For example, with neighbours at
            // (0, 0) and (500, 500) in x and z and the ring at (0, 500), the wanted direction is
            // (0.71, 0.71): a ring facing straight along z scores 0.71 and is a fault, one turned
            // 45 degrees scores 1.
            Vector3 next = i + 1 < r.childCount() ? r.GetChild(i + 1)->position() : p + (p - previous);
            // Height is dropped, so a climb or dive between rings does not count as a turn.
            Vector3 through = Vector3(next.x - previous.x, 0, next.z - previous.z).normalized();
            if (Vector3::Dot(ring.transform().forward(), through) <= 0.8f)
                Fault(ring, "turns its side to the route");
            float leg = Vector3::Distance(previous, p);
            // The first leg of a take-off level also holds the take-off run and the climb.
            float longest = i == 0 ? 3000.0f : 2500.0f;
            // Both limits are themselves faults: a leg of exactly 150 m is too close, and one of
            // exactly 2500 m (3000 m for the first) too far.
            if (leg <= 150.0f)
                Fault(ring, fmt::format("{:.0f} m from the one before: too close to steer", leg));
            if (leg >= longest) Fault(ring, fmt::format("{:.0f} m from the one before: too far to see", leg));
            previous = p;
        }
    }

    // The kind of goal picks the rules. A parking level is dealt with in its own branch and
    // returns; the others share the rule of a single "Completed" goal, then add what a landing,
    // water or camera goal needs.
    void Goal() {
        LevelGoal goal = GoalOfLevel(level_);
        auto completed = Tagged("Completed");
        auto handOver = Tagged("CompletedParking");
        if (goal == LevelGoal::Parking) {
            for (SceneObject* o : completed)
                Fault(*o, "a parking level ends at \"win\", not on \"Completed\"");
            if (handOver.size() != 1) {
                // None at all is one of the faults the game refuses the world for.
                if (!handOver.empty() || !completed.empty())
                    Fault(world_, fmt::format("{} \"CompletedParking\" goals; a parking level has one",
                                              handOver.size()));
                return;
            }
            if (runway_ && !OnRunway(*handOver[0]))
                Fault(*handOver[0], "the parking drive starts off the runway");
            auto win = Tagged("win");
            SceneObject* drive = engine_.Find(world_ + "/ParkingStart");
            if (win.size() != 1)
                Fault(world_, fmt::format("{} \"win\" bays; a parking level has one", win.size()));
            if (!drive) Fault(world_ + "/ParkingStart", "missing: where the parking vehicle starts");
            // The paving and distance tests need both ends of the drive, and what is missing has
            // been reported by now.
            if (win.size() != 1 || !drive) return;
            for (SceneObject* o : {win[0], drive}) {
                RaycastHit hit;
                // The ray starts 3 m up, so an object whose origin lies level with the surface, or
                // slightly under it, still finds what it stands on. Paving here means ground
                // without the crash tag.
                if (!GroundBelow(o->transform().position() + Vector3::up() * 3.0f, hit) ||
                    hit.collider->object().tag == "hurdleCollision")
                    Fault(*o, "is not on paving");
            }
            if (Vector3::Distance(drive->transform().position(), win[0]->transform().position()) >= 400.0f)
                Fault(*drive, "400 m or more from the \"win\" bay");
            return;
        }
        for (SceneObject* o : handOver) Fault(*o, "only a parking level has a \"CompletedParking\" goal");
        if (completed.size() != 1) {
            // With no goal of either kind the game's own refusal has reported it already. A world
            // with only "CompletedParking" goals still gets this fault, as 0 "Completed" goals.
            if (!completed.empty() || !handOver.empty())
                Fault(world_, fmt::format("{} \"Completed\" goals; the level has one", completed.size()));
            return;
        }
        SceneObject& g = *completed[0];
        Vector3 p = g.transform().position();
        auto last = Tagged("LastCheckPoints");
        if (goal == LevelGoal::Landing && runway_ && !OnRunway(g))
            Fault(g, "off the runway: a landing goal lies on it");
        if (goal == LevelGoal::Water) {
            SceneObject* fire = engine_.Find("Fire");
            if (!fire)
                Fault(g, "a water level puts out a fire; there is no \"Fire\"");
            else if (Vector3::Distance(fire->transform().position(), p) >= 200.0f)
                Fault(g, "the water goal lies 200 m or more from " + fire->transform().Path());
        }
        if (goal == LevelGoal::Camera) {
            for (Collider* c : SolidsAround(p, kRingClearance))
                Fault(g, "blocked by " + c->object().transform().Path());
            // Without exactly one last checkpoint there is no single way in to compare with; Route
            // reports that count when it runs.
            if (last.size() == 1) {
                Vector3 in = p - last[0]->transform().position();
                if (Vector3::Dot(g.transform().forward(), Vector3(in.x, 0, in.z).normalized()) <= 0.8f)
                    Fault(g, "the goal hoop does not face the way the plane comes in");
            }
        }
        // The last checkpoint is the ring nearest the goal: the route leads there.
        if (last.size() != 1) return;
        float toLast = Vector3::Distance(last[0]->transform().position(), p);
        // A tie is a fault as well: with the last checkpoint 800 m from the goal, another ring at
        // 800 m or 600 m is reported and one at 801 m is not.
        for (SceneObject* ring : Tagged("CheckPoints"))
            if (Vector3::Distance(ring->transform().position(), p) <= toLast)
                Fault(*ring, "lies nearer the goal than the last checkpoint");
    }

    Engine& engine_;
    int level_;
    std::string file_, world_;
    // Borrowed from the engine, which owns the objects and must outlive this check.
    SceneObject *start_ = nullptr, *route_ = nullptr, *runway_ = nullptr;
    std::vector<LevelFault> faults_;
};

}  // namespace

// Only builds the path, with at least two digits (7 gives Level07.json); the file need not exist.
std::string WorldFile(int level) {
    return fmt::format("{}/levels/Level{:02}.json", Assets::Folder(), level);
}

// The object is empty when the fault concerns the file as a whole, such as one that is missing or
// cannot be loaded; the line is then just "file: what".
std::string FaultLine(const LevelFault& fault) {
    return fault.file + ": " + (fault.object.empty() ? "" : fault.object + ": ") + fault.what;
}

std::vector<int> WorldLevels() {
    std::vector<int> levels;
    std::error_code ec;
    // With the error code, a levels folder that cannot be opened gives an empty list instead of an
    // exception.
    for (auto& e : std::filesystem::directory_iterator(Assets::Folder() + "/levels", ec)) {
        std::string n = e.path().filename().string();
        // Twelve characters are "Level", two digits and ".json". Any two digits pass, so
        // Level99.json is listed too, though Level7.json is not.
        if (n.size() == 12 && n.rfind("Level", 0) == 0 && e.path().extension() == ".json" &&
            std::isdigit(static_cast<unsigned char>(n[5])) && std::isdigit(static_cast<unsigned char>(n[6])))
            levels.push_back(std::stoi(n.substr(5, 2)));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Loads and steps nothing itself, so it also serves a scene the caller has put together, as the
// fuzz target does.
std::vector<LevelFault> CheckLoadedLevel(Engine& engine, int level, const std::string& file) {
    return WorldCheck(engine, level, file).Run();
}

std::vector<LevelFault> CheckLevel(int level) {
    const std::string file = WorldFile(level);
    // A new engine for each level keeps one world's names and tags out of the searches made for
    // the next.
    Engine engine;
    std::string error;
    std::vector<WorldFault> refused;
    if (!LoadLevelView(engine, level, 0, error, &refused)) {
        // An empty list means the load failed for some reason other than the playability rules, so
        // the loader's message becomes a single fault of the whole file.
        if (refused.empty()) return {{file, "", error}};
        std::vector<LevelFault> faults;
        for (WorldFault& f : refused) faults.push_back({file, std::move(f.object), std::move(f.what)});
        return faults;
    }
    for (int i = 0; i < 2; ++i) engine.Step(0.02);  // colliders join the physics world
    return CheckLoadedLevel(engine, level, file);
}

std::vector<LevelFault> CheckLevels() {
    std::vector<LevelFault> faults;
    std::vector<int> levels = WorldLevels();
    // Every level the career reaches, whether or not its file is there.
    for (int level = 1; level <= Game_Manager::kLevelCount; ++level)
        if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
    // Sorted again because the missing levels were appended: files 1 and 3 give 1, 3, 2 and so on,
    // and the faults should come out in level order.
    std::sort(levels.begin(), levels.end());
    std::error_code ec;
    for (int level : levels) {
        // A path that cannot be looked up counts as missing too, since exists() then returns false
        // and the error code is not read.
        if (!std::filesystem::exists(WorldFile(level), ec)) {
            faults.push_back(
                {WorldFile(level), "", fmt::format("missing: career level {} has no world", level)});
            continue;
        }
        auto found = CheckLevel(level);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    return faults;
}

}  // namespace tv
