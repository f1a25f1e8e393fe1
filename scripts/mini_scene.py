#!/usr/bin/env python3
# Writes assets/scenes/Game_Mini.json: the mini-mode scene with its panels and its twenty
# level objects (land tiles, rings and coins, caves from level 3, buildings from level 5, the
# "Finish"). Run from the repository root after changing a level rule; the file is data and
# may be edited by hand too.
import json, random
J = lambda o: json.dumps(o, separators=(", ", ": "))
lines = []
def obj(d, ind): lines.append("  " * ind + J(d))
def rt(pos=None, size=None, amin=None, amax=None):
    c = {"type": "RectTransform"}
    if amin: c["anchorMin"] = amin
    if amax: c["anchorMax"] = amax
    if pos: c["anchoredPosition"] = pos
    if size: c["sizeDelta"] = size
    return c
FULL = rt(amin=[0, 0], amax=[1, 1], size=[0, 0])
def text(t, size=44, color="#FFFFFF", bold=True, align="MiddleCenter"):
    c = {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color}
    if bold: c["font"] = "DejaVuSans-Bold"
    return c
def call(method, *args):
    b = {"target": "GameController", "call": "GameController." + method}
    if args: b["args"] = list(args)
    return [b]
def button(name, label, pos, method, *args, color=None, size=None):
    s = {"RectTransform.anchoredPosition": pos, "Label:Text.text": label, "Button.onClick": call(method, *args)}
    if color: s["Image.color"] = color
    if size: s["RectTransform.sizeDelta"] = size
    return {"template": "mini/Button", "name": name, "set": s}

random.seed(14)
out = []
W = 2048
def level(n):
    tiles = 3 + n
    kids = []
    for k in range(tiles):
        kids.append({"template": "mini/Tile", "position": [k * W, 0, 0]})
    rng = random.Random(n)
    x = 900
    end = tiles * W - 700
    gap = max(260, 520 - 14 * n)
    caves = 0 if n < 3 else min(2 + n // 2, 12)
    cave_xs = sorted(rng.sample(range(2, tiles - 1), min(caves, tiles - 3))) if caves else []
    for cx in cave_xs:
        centre = rng.choice([0, 60, 120, 180])
        kids.append({"template": "mini/Cave", "position": [cx * W + 1200, centre + gap / 2 + 250, 0]})
        kids.append({"template": "mini/Cave", "position": [cx * W + 1200, centre - gap / 2 - 250, 0]})
        kids.append({"template": "mini/Ring", "position": [cx * W + 1200, centre, 0]})
    if n >= 5:
        for k in range(2, tiles - 1, max(2, 6 - n // 4)):
            if k not in cave_xs:
                kids.append({"template": "mini/Building", "position": [k * W + 400, -190, 0]})
    while x < end:
        y = rng.choice([0, 80, 160, 240, 320])
        kids.append({"template": "mini/Ring", "position": [x, y, 0]})
        for c in range(3):
            kids.append({"template": "mini/Coin", "position": [x + 250 + 90 * c, y, 0]})
        x += rng.randint(1300, 1900)
    kids.append({"template": "mini/Finish", "name": "Finish", "position": [end, 200, 0]})
    return kids

def emit(o, ind):
    kids = o.pop("children", None)
    if kids is None:
        obj(o, ind); return
    head = J(o)[:-1] + ', "children": ['
    lines.append("  " * ind + head)
    for i, k in enumerate(kids):
        emit(dict(k), ind + 1)
        lines[-1] += "," if i < len(kids) - 1 else ""
    lines.append("  " * ind + "]}")

# The start panel keeps the aircraft (left of the middle, where the camera leads it) in view:
# the stat bars stand to its right and the backing lets the world show through.
ui = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "GameTab", "active": False, "components": [FULL, {"type": "Image", "color": "#0D1B2A73"}], "children": [
    {"name": "Title", "components": [rt([0, 400], [1400, 120]), text("CHOOSE YOUR PLANE", 64)]},
    button("Scout", "SCOUT", [-450, 180], "ChangePlane", 0, color="#C8463A"),
    button("Fighter", "FIGHTER", [0, 180], "ChangePlane", 1, color="#3569C2"),
    button("Bomber", "BOMBER", [450, 180], "ChangePlane", 2, color="#55633A"),
    {"name": "Mark0", "components": [rt([-450, 100], [300, 12]), {"type": "Image", "color": "#FFD166"}]},
    {"name": "Mark1", "active": False, "components": [rt([0, 100], [300, 12]), {"type": "Image", "color": "#FFD166"}]},
    {"name": "Mark2", "active": False, "components": [rt([450, 100], [300, 12]), {"type": "Image", "color": "#FFD166"}]},
    {"name": "HealthLabel", "components": [rt([200, 20], [240, 50]), text("HEALTH", 32, align="MiddleRight")]},
    {"template": "mini/Bar", "name": "Health", "set": {"RectTransform.anchoredPosition": [520, 20]}},
    {"name": "SpeedLabel", "components": [rt([200, -40], [240, 50]), text("SPEED", 32, align="MiddleRight")]},
    {"template": "mini/Bar", "name": "Speed", "set": {"RectTransform.anchoredPosition": [520, -40]}},
    {"name": "FireLabel", "components": [rt([200, -100], [240, 50]), text("FIRE RATE", 32, align="MiddleRight")]},
    {"template": "mini/Bar", "name": "FireRate", "set": {"RectTransform.anchoredPosition": [520, -100]}},
    {"template": "mini/Button", "name": "PlayBtn", "set": {"RectTransform.anchoredPosition": [0, -330], "Label:Text.text": "PLAY",
     "Image.color": "#2FA84F", "RectTransform.sizeDelta": [420, 130]}},
  ]},
  {"name": "GameUI", "active": False, "components": [FULL], "children": [
    {"name": "Score", "components": [rt([-760, 470], [360, 80]), text("0", 56, align="MiddleLeft")]},
    {"name": "BombsIcon", "components": [rt([-430, 470], [40, 40]), {"type": "Image", "color": "#2E2E2E", "rounded": 8}]},
    {"name": "Bombs", "components": [rt([-330, 470], [140, 80]), text("0", 48, align="MiddleLeft")]},
    {"template": "mini/Bar", "name": "HealthBar", "set": {"RectTransform.anchoredPosition": [0, 470], "Fill:Image.color": "#E84A5F"}},
    {"name": "Health", "components": [rt([0, 470], [360, 60]), text("0", 28)]},
    {"name": "Caption", "components": [rt([520, 470], [400, 70]), text("", 40)]},
    button("Pause", "II", [850, 470], "PauseGame", size=[110, 110], color="#33415C"),
    button("BombBtn", "BOMB", [640, -400], "DropBumb", size=[220, 160], color="#394F2F"),
    button("GunBtn", "GUN", [850, -400], "GunFire", size=[180, 160], color="#8C3B2E"),
    {"name": "Hand", "active": False, "components": [rt([0, -250], [700, 90]), {"type": "Image", "color": "#00000088", "rounded": 20}], "children": [
      {"name": "Hint", "components": [FULL, text("HOLD TO CLIMB", 44)]}]},
  ]},
  {"name": "GamePause", "active": False, "components": [FULL, {"type": "Image", "color": "#0D1B2AD9"}], "children": [
    {"name": "Title", "components": [rt([0, 200], [1000, 140]), text("PAUSED", 90)]},
    button("Resume", "RESUME", [0, 0], "ResumeGame", color="#2FA84F"),
    button("Menu", "MENU", [0, -160], "MenuGame")]},
  {"name": "GameOver", "active": False, "components": [FULL, {"type": "Image", "color": "#2A0D0DD9"}], "children": [
    {"name": "Title", "components": [rt([0, 200], [1200, 140]), text("GAME OVER", 90)]},
    button("Retry", "RETRY", [-200, -60], "ResetGame", color="#2FA84F"),
    button("Menu", "MENU", [200, -60], "MenuGame")]},
  {"name": "GameComplete", "active": False, "components": [FULL, {"type": "Image", "color": "#0D2A16D9"}], "children": [
    {"name": "Title", "components": [rt([0, 260], [1400, 140]), text("LEVEL COMPLETE", 90)]},
    {"name": "BonusLabel", "components": [rt([0, 110], [800, 70]), text("COINS EARNED", 40, color="#FFD166")]},
    {"name": "Bonus", "components": [rt([0, 20], [800, 110]), text("0", 90, color="#FFD166")]},
    button("Next", "NEXT", [200, -180], "NextGame", color="#2FA84F"),
    button("Menu", "MENU", [-200, -180], "MenuGame")]},
  {"name": "AdLoading", "active": False, "components": [FULL, {"type": "Image", "color": "#000000B3"}], "children": [
    {"name": "Text", "components": [FULL, text("...", 60)]}]},
  {"name": "GameLoading", "active": False, "components": [FULL, {"type": "Image", "color": "#0D1B2A"}], "children": [
    {"name": "Text", "components": [rt([0, 80], [1000, 120]), text("LOADING", 72)]},
    {"template": "mini/Bar", "name": "Bar", "set": {"RectTransform.sizeDelta": [900, 40]}}]},
]}

planes = [("Scout", 3, 10, 0.4, 400), ("Fighter", 5, 20, 0.25, 500), ("Bomber", 8, 30, 0.6, 350)]
controller = {"type": "GameController",
  "GameTab": "Canvas/GameTab", "GameUI": "Canvas/GameUI", "GamePause": "Canvas/GamePause", "GameOver": "Canvas/GameOver",
  "GameComplete": "Canvas/GameComplete", "adloadingpanel": "Canvas/AdLoading", "GameLoading": "Canvas/GameLoading",
  "handTutorial": "Canvas/GameUI/Hand", "PlayBtn": "Canvas/GameTab/PlayBtn", "fillBar": "Canvas/GameLoading/Bar/Fill",
  "Levels": ["Levels/Level%d" % i for i in range(1, 21)],
  "DistanceText": "Canvas/GameUI/Score", "BombsText": "Canvas/GameUI/Bombs", "HealthText": "Canvas/GameUI/Health",
  "levelBonus": "Canvas/GameComplete/Bonus", "levelNo": "Canvas/GameUI/Caption", "healthImage": "Canvas/GameUI/HealthBar/Fill",
  "health": "Canvas/GameTab/Health/Fill", "speed": "Canvas/GameTab/Speed/Fill", "fireRate": "Canvas/GameTab/FireRate/Fill",
  "highlighter": ["Canvas/GameTab/Mark0", "Canvas/GameTab/Mark1", "Canvas/GameTab/Mark2"],
  "bomb": {"template": "mini/Bomb"}, "fX_Feather": {"template": "mini/Feathers"},
  "GroundEnemies": [{"template": "mini/Tank"}, {"template": "mini/Soldier"}],
  "GroundEnemiesJeep": [{"template": "mini/Jeep"}],
  "AirEnemies": [{"template": "mini/Bird"}],
  "AirHurdles": [{"template": "mini/Building"}],
  "AirHurdlesRound": [{"template": "mini/Bird"}],
  "Pickups": [{"template": "mini/BombPickup"}, {"template": "mini/HealthPickup"}],
  "planeList": [{"GO": {"template": "mini/" + n}, "maxBombs": b, "maxHealth": h, "shootRate": r, "speed": s} for n, b, h, r, s in planes]}

lines.append('{"objects": [')
top = [
  {"name": "Camera", "tag": "MainCamera", "position": [200, 10, -1000], "components": [
    {"type": "Camera", "orthographic": True, "orthographicSize": 450, "clearFlags": "SolidColor", "backgroundColor": "#8ECAE6", "farClipPlane": 3000},
    {"type": "CameraFollow2D", "distance": 1000}], "children": [
    {"name": "Collector", "position": [-900, 0, 1000], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [40, 3000], "isTrigger": True}, {"type": "Collector"}]}]},
  {"name": "EventManager", "components": [{"type": "EventManager"}]},
  {"name": "Backdrop", "position": [0, -120, 1500], "components": [{"type": "Parallax", "view": "Camera", "span": 5600}, {"type": "LandTheme", "backdrop": "Backdrop"}],
   "children": [{"name": "Far%d" % i, "position": [i * 1400 - 1400, 0, 0], "components": [
     {"type": "MeshRenderer", "mesh": "sphere", "radius": 420, "color": "#A7D3A0", "lit": False, "fog": False}]} for i in range(4)]},
  {"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": False},
    {"type": "AudioController", "shoot": "gun", "dropBomb": "bomb_drop", "explode": "explosion", "duck": "bird", "pickup": "pickup",
     "complete": "complete", "button": "click", "music": "Audio/Music", "soundOn": "Canvas/GameTab/MusicOn", "soundOff": "Canvas/GameTab/MusicOff"}],
   "children": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "music_mini", "loop": True, "volume": 0.5}]}]},
  {"name": "GameController", "components": [controller]},
  ui,
  {"name": "Levels", "children": [{"name": "Level%d" % n, "active": False, "children": level(n)} for n in range(1, 21)]},
]
# music toggle faces on the start panel
ui["children"][0]["children"] += [
  button("MusicOn", "MUSIC ON", [760, 450], "Sound", size=[300, 90], color="#2FA84F"),
  button("MusicOff", "MUSIC OFF", [760, 450], "Sound", size=[300, 90], color="#6C757D")]
for b in ui["children"][0]["children"][-2:]:
    b["set"]["Button.onClick"] = [{"target": "Audio", "call": "AudioController.Sound"}]
for i, o in enumerate(top):
    emit(o, 1)
    if i < len(top) - 1: lines[-1] += ","
lines.append("]}")
open("assets/scenes/Game_Mini.json", "w").write("\n".join(lines) + "\n")
