#!/usr/bin/env python3
# The tour: plays the game in a window the way a player does and saves screenshots of each
# moment worth looking at, with a contact sheet per level (ImageMagick's montage).
#
#   scripts/tour.py career [--levels 1-30] [--out DIR] [--jobs 4] [--bin PATH]
#   scripts/tour.py mini   [--out DIR] [--bin PATH]
#   scripts/tour.py look   [--out DIR] [--bin PATH] [--jobs 4] [--level 6]
#
# career: for each level, the menu -> PLAY -> CAREER -> level button -> the garage, NEXT until
# the level's plane shows, SELECT -> the start cut-scene -> the automatic pilot flies the
# level through the player's controls (F8's switch) -> the goal -> the complete panel.
# Each level is first run headless with the same steps (the same seed and frame time give
# the same flight), which finds when the flight is on the route, at its goal and complete;
# the windowed run then takes its screenshots at those moments. Up to --jobs windows run at
# once, each on its own Xvfb (tests/with-xvfb.sh).
#
# mini: the menu -> PLAY -> MINI MODE -> level 1 -> PLAY on the start panel -> flown to the
# finish -> the complete panel; then level 1 again, flown into birds until the game over.
#
# look: the mini mode's looks at 1280 x 720 and at a phone's 2400 x 1080 (the "window" step, on
# a display that large): for each land type (a seed that draws it, found by a headless run
# first) and each plane, the start panel, the automatic pilot's flight through the level's
# fights, the pause card and the panel that ends the run. DIR/look/WxH/LAND-PLANE-NN.png.
#
# Output: DIR/LevelNN/*.png, DIR/LevelNN.sheet.png, DIR/mini/*.png, and DIR/scripts/*.json,
# the scripts that were run (replay one with `tolvara --script F --report R`).
import argparse, json, os, shutil, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAME = 1.0 / 60.0
STEP = 0.5        # seconds between looks at the flight
FLIGHT_LIMIT = 420.0
# The plane the garage offers for each level (its select button shows for this one only).
LEVEL_PLANE = [0, 0, 1, 1, 0, 1, 2, 1, 3, 3, 1, 4, 0, 4, 1, 0, 2, 1, 4, 1, 3, 0, 0, 1, 2, 0, 0, 4, 4, 1]
WATCH = ["AutoPilot.ringsPassed", "AutoPilot.ringCount", "AutoPilot.targetName", "Game_Manager.playPanel",
         "Game_Manager.preCompletePanel", "Game_Manager.completePanel", "Game_Manager.failedPanel",
         "Game_Manager.CarControl"]

# A returning player: the consent form answered, every plane owned, the day's reward already
# taken, no ad filling (a player would close each one; the tour has no use for them).
def returning_player(extra):
    ints = {"levelComplete": 30, "FirstTime": 1, "FTime": 1, "Plane": 0, "Cash": 500,
            "Aeroplane 2Unlocked": 1, "Aeroplane 3Unlocked": 1, "Aeroplane 4Unlocked": 1, "Aeroplane 5Unlocked": 1,
            "UnlockLevelsMiniMode": 1}
    ints.update(extra)
    return [{"consent": "obtained"},
            {"clock": "2026-12-24 12:00:00"},
            {"set_string": {"PlayDate": "2026-12-24 11:00:00"}},
            {"set_int": ints},
            {"ads": {"format": "interstitial", "fill": False}},
            {"ads": {"format": "appopen", "fill": False}},
            {"ads": {"format": "banner", "fill": False}},
            {"ads": {"format": "rect", "fill": False}}]


# Settings -> TILT: the automatic pilot flies by the tilt axes (with the arrow buttons, the
# default, it first presses the in-level switch to tilt, mid-flight).
def tilt_steering(windowed, picture):
    s = [{"click": "Canvas/Panels/MenuPanel/SettingsButton"}, {"wait": 0.6},
         {"click": "Canvas/Panels/SettingPanel/Box/TiltSteer"}, {"wait": 0.4}]
    if picture: shot(s, windowed, picture)
    return s + [{"click": "Canvas/Panels/SettingPanel/Back"}, {"wait": 0.6}]


# A screenshot step runs one frame of its own; the headless plan runs that frame too, so
# both runs stay frame for frame the same.
def shot(steps, windowed, path):
    steps.append({"screenshot": path} if windowed else {"frames": 1})


def career_steps(level, shots, windowed, moments):
    """The steps of one level's run; moments maps a look index to a screenshot name."""
    plane = LEVEL_PLANE[level - 1]
    # The level list opens scrolled to the newest level unlocked: the one this player is at.
    s = returning_player({"levelComplete": level})
    s += [{"load": "Menu"}, {"wait": 1.5}]
    shot(s, windowed, f"{shots}/00a-menu.png")
    s += tilt_steering(windowed, level == 1 and f"{shots}/00a-settings.png")
    s += [{"click": "Canvas/Panels/MenuPanel/PlayButton"}, {"wait": 0.6},
          {"click": "Canvas/Panels/ModePanel/CareerButton"}, {"wait": 0.8}]
    shot(s, windowed, f"{shots}/00b-levels.png")
    s += [{"click": f"Canvas/Panels/LevelPanelSimulator/Viewport/Content/Level {level}"}, {"wait": 0.8}]
    for _ in range(plane):
        s += [{"click": "Canvas/Panels/GaragePanel/NextButton"}, {"wait": 0.4}]
    s += [{"wait": 0.8}]
    shot(s, windowed, f"{shots}/01-garage.png")
    s += [{"click": "Canvas/Panels/GaragePanel/SelectButton"}]
    shot(s, windowed, f"{shots}/02-loading.png")
    # The level loads behind the loading panel; the looks start with the level scene, the
    # same frame in every run. The frames between the screenshots run undrawn: the software
    # renderer takes a quarter of a second a frame, the game alone a few milliseconds.
    s += [{"draw": False}, {"wait_for": "Game_Manager"}, {"autopilot": True}]
    looks = int(FLIGHT_LIMIT / STEP)
    per_look = round(STEP / FRAME)
    for k in range(looks):
        if k in moments:
            s.append({"frames": per_look - 1})
            shot(s, windowed, f"{shots}/{moments[k]}.png")
        else:
            s.append({"frames": per_look})
        if not windowed:
            s.append({"report": f"look {k}", "get": WATCH})
        if windowed and k >= max(moments, default=0):
            break
    return {"scene": "Menu", "frame": FRAME, "steps": s}


def run(binary, script_path, report, data_dir, windowed, log, seed=1, screen=None):
    subprocess.call(["rm", "-rf", data_dir])
    cmd = [binary, "--script", script_path, "--report", report, "--data-dir", data_dir, "--seed", str(seed)]
    if windowed:
        cmd = ["bash", os.path.join(HERE, "tests/with-xvfb.sh")] + cmd
    else:
        cmd.insert(1, "--headless")
    env = dict(os.environ, ALSOFT_DRIVERS="null", TOLVARA_QUIET="1")
    if screen: env["TOLVARA_XVFB_SCREEN"] = screen  # a private display this large
    with open(log, "w") as out:
        return subprocess.call(cmd, stdout=out, stderr=subprocess.STDOUT, env=env)


def value(v):
    return v.get("activeInHierarchy") if isinstance(v, dict) else v


def pick_moments(report):
    """From the headless report, the look indices worth a screenshot."""
    looks = []
    for snap in report.get("snapshots", []):
        if snap["label"].startswith("look "):
            k = int(snap["label"][5:])
            looks.append((k, {key: value(v) for key, v in snap["values"].items()}))
    m, first = {}, {}
    for k, v in looks:
        ring, count = v.get("AutoPilot.ringsPassed") or 0, v.get("AutoPilot.ringCount") or 0
        flying = v.get("Game_Manager.playPanel")
        def once(name, cond):
            if cond and name not in first: first[name] = k
        once("flying", flying)
        once("ring1", flying and ring >= 1)
        once("mid", flying and count and ring >= max(1, count // 2))
        once("late", flying and count and ring >= count - 1)
        once("allrings", flying and count and ring >= count)
        once("parking", v.get("Game_Manager.CarControl"))
        once("precomplete", v.get("Game_Manager.preCompletePanel"))
        once("complete", v.get("Game_Manager.completePanel"))
        once("failed", v.get("Game_Manager.failedPanel"))
    m[1] = "03-cutscene"
    if first.get("flying", 0) >= 6: m[first["flying"] - 2] = "03b-cutscene-end"
    if "flying" in first:
        m[first["flying"] + 2] = "04-start"
        m[first["flying"] + 8] = "05-airborne"
    if "ring1" in first: m[first["ring1"] + 1] = "06-route"
    if "mid" in first: m[first["mid"] + 1] = "07-mid-route"
    if "late" in first: m[first["late"]] = "08-last-rings"
    goal = first.get("allrings")
    if goal is not None:
        m[goal + 4] = "09-goal"
        m[goal + 12] = "10-goal-later"
    if "parking" in first:
        m[first["parking"] + 4] = "11-parking-drive"
    if "precomplete" in first:
        m[first["precomplete"] + 1] = "12-pre-complete"
        # The touch-down or the drop, a few seconds before the goal's panel.
        if "parking" not in first and first["precomplete"] - 6 > (goal or 0) + 12:
            m[first["precomplete"] - 6] = "11-touchdown"
    if "complete" in first: m[first["complete"] + 3] = "13-complete"
    if "failed" in first: m[first["failed"] + 2] = "13-failed"
    # Two names on one look: keep the later moment's name.
    return {k: m[k] for k in sorted(m)}, first


def sheet(shots, title, out):
    pngs = sorted(f for f in os.listdir(shots) if f.endswith(".png"))
    if not pngs: return
    if not shutil.which("montage"):
        print(f"no contact sheet for {title}: ImageMagick's montage is not installed", flush=True)
        return
    subprocess.call(["montage"] + [os.path.join(shots, p) for p in pngs] +
                    ["-tile", "4x", "-geometry", "480x270+4+4", "-title", title, "-pointsize", "14", "-font", "DejaVu-Sans",
                     "-label", "%t", out])


def career_level(args, level):
    name = f"Level{level:02d}"
    shots = os.path.abspath(os.path.join(args.out, name))
    scripts = os.path.abspath(os.path.join(args.out, "scripts"))
    shutil.rmtree(shots, ignore_errors=True)  # no picture left from an earlier tour
    os.makedirs(shots, exist_ok=True)
    plan_path = os.path.join(scripts, f"{name}-plan.json")
    with open(plan_path, "w") as f:
        json.dump(career_steps(level, shots, False, {}), f)
    plan_report = os.path.join(scripts, f"{name}-plan.report.json")
    data = os.path.join(args.out, ".data", name)
    run(args.bin, plan_path, plan_report, data + "-plan", False, os.path.join(scripts, f"{name}-plan.log"))
    with open(plan_report) as f:
        moments, first = pick_moments(json.load(f))
    tour_path = os.path.join(scripts, f"{name}.json")
    with open(tour_path, "w") as f:
        json.dump(career_steps(level, shots, True, moments), f)
    rc = run(args.bin, tour_path, os.path.join(scripts, f"{name}.report.json"), data, True,
             os.path.join(scripts, f"{name}.log"))
    sheet(shots, f"{name} (plane {LEVEL_PLANE[level - 1]})", os.path.join(args.out, f"{name}.sheet.png"))
    summary = {k: round(v * STEP, 1) for k, v in first.items()}
    print(f"{name}: rc {rc}, seconds after SELECT {summary}", flush=True)
    return name, rc, summary


def levels_arg(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += range(int(a), int(b or a) + 1)
    return out


def career(args):
    os.makedirs(os.path.join(args.out, "scripts"), exist_ok=True)
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda n: career_level(args, n), levels_arg(args.levels)))
    with open(os.path.join(args.out, "career-summary.json"), "w") as f:
        json.dump({n: {"rc": rc, "seconds": s} for n, rc, s in results}, f, indent=1)
    return 0 if all(rc == 0 for _, rc, _ in results) else 1


def mini_menu(level, shots, prefix):
    """The menu -> PLAY -> MINI MODE -> the level's button -> the level's start panel."""
    s = returning_player({"LevelMiniMode": 1, "UnlockLevelsMiniMode": level})
    return s + [{"load": "Menu"}, {"wait": 1.5},
                {"click": "Canvas/Panels/MenuPanel/PlayButton"}, {"wait": 0.6},
                {"click": "Canvas/Panels/ModePanel/MiniButton"}, {"wait": 0.8},
                {"screenshot": f"{shots}/{prefix}00-levels.png"},
                {"click": f"Canvas/Panels/LevelPanelMiniMode/Viewport/Content/Level {level}"},
                {"draw": False}, {"wait_for": "GameController"}, {"wait": 1.0},
                {"screenshot": f"{shots}/{prefix}01-start-panel.png"}]


MINI_WATCH = ["GameController.gameState", "GameController.levelNo", "GameController.HealthText",
              "GameController.DistanceText"]


def mini_complete(shots):
    """Level 1 with the fighter, flown by the automatic pilot (Space held to climb) to the
    finish; the complete panel, then NEXT to level 2."""
    s = mini_menu(1, shots, "a")
    s += [{"click": "Canvas/GameTab/Fighter"}, {"wait": 0.5},
          {"screenshot": f"{shots}/a02-fighter-chosen.png"},
          {"click": "Canvas/GameTab/PlayBtn"}, {"wait": 0.3},
          {"screenshot": f"{shots}/a03-play-pressed.png"}, {"autopilot": True}]
    for k in range(8):
        s += [{"wait": 3.0}, {"screenshot": f"{shots}/a{4 + k:02d}-flying.png"},
              {"report": f"flying {k}", "get": MINI_WATCH}]
    s += [{"wait": 4.0}, {"screenshot": f"{shots}/a12-complete.png"},
          {"report": "complete", "get": MINI_WATCH + ["GameController.levelBonus", "PlayerData.currency"]},
          {"click": "Canvas/GameComplete/Next"}, {"wait_for": "GameController"}, {"wait": 1.0},
          {"screenshot": f"{shots}/a13-next-level.png"},
          {"report": "next", "get": ["GameController.gameState", "GameController.levelNo"]}]
    return {"scene": "Menu", "frame": FRAME, "steps": s}


# The seed whose land type for mini level 2 has birds (types 0 and 2 do).
BIRD_SEED = 3


def mini_birds(shots):
    """Level 2 with the scout (health 10): three birds fly into it (each strike takes 4) and
    the run ends in the game over."""
    s = mini_menu(2, shots, "b")
    s += [{"click": "Canvas/GameTab/PlayBtn"}, {"wait": 8.0},
          {"screenshot": f"{shots}/b02-birds-ahead.png"}]
    for k in range(3):
        s += [{"place": {"object": "DuckController", "at": "Scout (Clone)"}}, {"frames": 2},
              {"screenshot": f"{shots}/b{3 + k:02d}-strike-{k + 1}.png"}, {"wait": 1.0},
              {"report": f"strike {k + 1}", "get": MINI_WATCH}]
    s += [{"wait": 5.0}, {"screenshot": f"{shots}/b06-game-over.png"},
          {"report": "game over", "get": MINI_WATCH + ["GameController.GameOver"]}]
    return {"scene": "Menu", "frame": FRAME, "steps": s}


def mini(args):
    shots = os.path.join(args.out, "mini")
    scripts = os.path.join(args.out, "scripts")
    os.makedirs(shots, exist_ok=True)
    os.makedirs(scripts, exist_ok=True)
    jobs = [("mini-complete", mini_complete(shots), 1), ("mini-birds", mini_birds(shots), BIRD_SEED)]
    def one(job):
        name, script, seed = job
        path = os.path.join(scripts, name + ".json")
        with open(path, "w") as f:
            json.dump(script, f)
        rc = run(args.bin, path, os.path.join(scripts, name + ".report.json"),
                 os.path.join(args.out, ".data", name), True, os.path.join(scripts, name + ".log"), seed)
        print(f"{name}: rc {rc}", flush=True)
        return rc
    with ThreadPoolExecutor(2) as pool:
        rcs = list(pool.map(one, jobs))
    sheet(shots, "mini mode", os.path.join(args.out, "mini.sheet.png"))
    return 0 if all(rc == 0 for rc in rcs) else 1


LANDS = ["hills", "desert", "snow", "city"]
PLANES = ["scout", "fighter", "bomber"]
LOOK_SIZES = [(1280, 720), (2400, 1080)]


def land_seeds(args, level, scripts):
    """A seed for each land type: the controller draws the land from the run's random numbers."""
    probe = {"scene": "Menu", "frame": FRAME, "steps": [
        {"frames": 5}, {"set_int": {"LevelMiniMode": level, "UnlockLevelsMiniMode": 20}},
        {"load": "Game_Mini"}, {"frames": 3}, {"report": "land", "get": ["GameController.LandIndex"]}]}
    path = os.path.join(scripts, "land-probe.json")
    with open(path, "w") as f:
        json.dump(probe, f)
    seeds = {}
    for seed in range(1, 40):
        if len(seeds) == len(LANDS): break
        report = os.path.join(scripts, f"land-probe-{seed}.report.json")
        run(args.bin, path, report, os.path.join(args.out, ".data", f"probe-{seed}"), False,
            os.path.join(scripts, "land-probe.log"), seed)
        with open(report) as f:
            land = json.load(f)["snapshots"][-1]["values"]["GameController.LandIndex"]
        seeds.setdefault(land, seed)
    return seeds


def look_steps(level, plane, size, shots, prefix):
    w, h = size
    s = returning_player({"LevelMiniMode": level, "UnlockLevelsMiniMode": 20})
    s += [{"window": [w, h]}, {"load": "Game_Mini"}, {"frames": 10},
          {"click": f"Canvas/GameTab/{PLANES[plane].capitalize()}"}, {"wait": 0.4},
          {"screenshot": f"{shots}/{prefix}-00-start-panel.png"},
          {"autopilot": True}, {"click": "Canvas/GameTab/PlayBtn"}, {"draw": False},
          {"wait": 4.0}, {"key_down": "Escape"}, {"frames": 1}, {"key_up": "Escape"}, {"wait": 0.5},
          {"screenshot": f"{shots}/{prefix}-01-ad-break.png"}, {"wait": 1.5},
          {"screenshot": f"{shots}/{prefix}-02-pause.png"}, {"click": "Canvas/GamePause/Resume"}]
    for k in range(12):
        s += [{"wait": 1.5}, {"screenshot": f"{shots}/{prefix}-{k + 3:02d}-flying.png"}]
    s += [{"wait": 40}, {"screenshot": f"{shots}/{prefix}-15-end.png"},
          {"report": "end", "get": ["GameController.gameState", "GameController.Score", "GameController.LandIndex"]}]
    return {"scene": "Menu", "frame": FRAME, "steps": s}


def look(args):
    scripts = os.path.join(args.out, "scripts")
    os.makedirs(scripts, exist_ok=True)
    seeds = land_seeds(args, args.level, scripts)
    jobs = []
    for w, h in LOOK_SIZES:
        shots = os.path.join(args.out, "look", f"{w}x{h}")
        os.makedirs(shots, exist_ok=True)
        for land, seed in sorted(seeds.items()):
            for plane in range(len(PLANES)):
                name = f"{LANDS[land]}-{PLANES[plane]}"
                jobs.append((f"{w}x{h}-{name}", look_steps(args.level, plane, (w, h), shots, name), seed, w, h))
    def one(job):
        name, script, seed, w, h = job
        path = os.path.join(scripts, name + ".json")
        with open(path, "w") as f:
            json.dump(script, f)
        rc = run(args.bin, path, os.path.join(scripts, name + ".report.json"),
                 os.path.join(args.out, ".data", name), True, os.path.join(scripts, name + ".log"), seed,
                 f"{max(w, 1280)}x{max(h, 720)}x24")
        print(f"{name}: rc {rc}", flush=True)
        return rc
    with ThreadPoolExecutor(args.jobs) as pool:
        rcs = list(pool.map(one, jobs))
    return 0 if all(rc == 0 for rc in rcs) else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("what", choices=["career", "mini", "look"])
    ap.add_argument("--level", type=int, default=6, help="look: the mini level flown")
    ap.add_argument("--levels", default="1-30")
    ap.add_argument("--out", default="tour-shots")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--bin", default=os.path.join(HERE, "build/debug/tolvara"))
    args = ap.parse_args()
    args.out = os.path.abspath(args.out)
    return {"career": career, "mini": mini, "look": look}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
