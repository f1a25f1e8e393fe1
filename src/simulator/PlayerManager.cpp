/*
 * Turns what the plane touches into level events: the tag on a trigger picks a rule that pays a
 * bonus, shows a flying hint or ends the flight, while a hurdle hit swaps the plane for a wreck
 * and fails the level. A win runs from Completed through completeLevel to a cut-scene or a still
 * camera; a parking goal instead hands the player from the plane to the vehicle. The flags
 * `completed` and `dead`, with the static isLevelCompleted, keep a flight from ending twice.
 * Panels, labels and hints belong to Game_Manager, so its instance must exist before triggers
 * arrive.
 */
#include "simulator/PlayerManager.h"

#include <string_view>

#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/ui/Text.h"
#include "platform/view/View.h"
#include "simulator/Game_Manager.h"
#include "simulator/buttonscontroller.h"
#include "simulator/flight/AeroplaneAudio.h"
#include "simulator/flight/AutoCam.h"
#include "simulator/helping_function_myScript.h"

namespace tv {

TV_COMPONENT(PlayerManager);

void PlayerManager::Describe(Describer& d) {
    d.Field("CheckpointParticle", CheckpointParticle);
    d.Field("completeParticles", completeParticles);
    d.Field("destroyedPlane", destroyedPlane);
    d.Field("cutScene", cutScene);
    d.Field("cutScene2", cutScene2);
    d.Field("landingCutScene", landingCutScene);
    d.Field("waterCutScene", waterCutScene);
    d.Field("CamPoints", CamPoints);
    d.Field("waterParticles", waterParticles);
    d.Field("position", position);
    d.Field("aeroplane", aeroplane);
    d.Field("cam", cam);
    d.Field("btnController", btnController);
    d.Property("completed", &PlayerManager::isCompleted);
    d.Property("dead", &PlayerManager::isDead);
    d.Method("completeLevel", &PlayerManager::completeLevel);
    // This name and AnimOff are also the strings the tutorial rules pass to Invoke and
    // CancelInvoke, so a rename has to change them all together.
    d.Method("UpOff", &PlayerManager::UpOff);
    d.Method("AnimOff", &PlayerManager::AnimOff);
}

namespace {
SoundManager& Sounds() {
    return *SoundManager::instance;
}
void Play(const Clip& clip) {
    Sounds().PlayDefaultSound(clip);
}
Game_Manager& Manager() {
    return Deref(Game_Manager::instance());
}
void SetLabel(const Ref<SceneObject>& holder, const std::string& text) {
    Deref(holder->GetComponent<Text>()).text = text;
}
void MuteMusicForTheEnd() {
    if (SoundManager::instance) SoundManager::instance->musicVolume = 0.0f;
    Play(Sounds().defaultSounds.completeSound);
}
}  // namespace

void PlayerManager::OnTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    using Rule = void (*)(PlayerManager&, SceneObject&);
    struct TagRule {
        std::string_view tag;
        Rule rule;
    };
    // One row a tag. The lambdas capture nothing, so they turn into plain function pointers and
    // the table can be constexpr; whatever a rule needs must come in through its two arguments.
    static constexpr TagRule kRules[] = {
        {"CheckPoints",
         [](PlayerManager& p, SceneObject& t) {
             Play(Sounds().defaultSounds.checkpointSound);
             p.Checkpoint(t);
         }},
        {"LastCheckPoints",
         [](PlayerManager& p, SceneObject& t) {
             Play(Sounds().defaultSounds.lastcheckpointSound);
             p.Checkpoint(t);
         }},
        {"SpeedDown",
         [](PlayerManager&, SceneObject&) {
             SceneObject& hint = *Manager().sliderSpeedTutorialDown;
             if (!Game_Manager::HintDismissed(hint)) hint.SetActive(true);
         }},
        {"Tutorial",
         [](PlayerManager& p, SceneObject&) {
             buttonscontroller& b = *p.btnController;
             b.sliderAnim->SetActive(false);
             b.sliderAnim2->SetActive(false);
             b.arrowAnim->SetActive(true);
             b.arrowrAnim2->SetActive(true);
             b.BringIn(b.bg);
             b.BringIn(b.upBtn);
             // The arrows' hint stays up for four seconds, then AnimOff hides it and brings in the
             // down button.
             p.Invoke("AnimOff", 4.0f);
         }},
        {"UpAeroplane",
         [](PlayerManager& p, SceneObject&) {
             buttonscontroller& b = *p.btnController;
             b.arrowAnim->SetActive(false);
             b.arrowrAnim2->SetActive(false);
             // Presses the down arrow on the player's behalf, which raises the nose. It stays held
             // until UpOff lets go three seconds later.
             b.Down_pointerDown();
             p.Invoke("UpOff", 3.0f);
         }},
        {"Completed", [](PlayerManager& p, SceneObject& t) { p.Completed(t); }},
        {"CompletedParking", [](PlayerManager& p, SceneObject& t) { p.CompletedParking(t); }},
        {"Coins", [](PlayerManager& p, SceneObject& t) { p.Coin(t); }},
    };
    for (const TagRule& r : kRules)
        if (o.CompareTag(r.tag)) r.rule(*this, o);
}

// Praise is paid for one ring at a time: randamValue blocks another until TextOf clears it. With
// rings alone, one at 0 s pays, one at 0.6 s only vanishes with its particles, and one at 1.2 s
// pays again.
void PlayerManager::Checkpoint(SceneObject& other) {
    if (!randamValue) {
        ran = Random::Range(0, 3);
        Game_Manager& gm = Manager();
        gm.joyText.at(0)->SetActive(true);
        gm.joyText.at(1)->SetActive(true);
        SetLabel(gm.joyText[0], kPraise[ran].word);
        SetLabel(gm.joyText[1], "+" + std::to_string(kPraise[ran].bonus));
        Game_Manager::checkPointValue += kPraise[ran].bonus;
        StartCoroutine(TextOf());
        randamValue = true;
    }
    // An inactive ring counts as flown: MiniMapMarkers skips it and moves the next-ring marker on
    // to the following live one.
    other.SetActive(false);
    CheckpointParticle->Play();
}

void PlayerManager::Completed(SceneObject& other) {
    if (completed) return;
    Game_Manager& gm = Manager();
    MuteMusicForTheEnd();
    gm.playPanel->SetActive(false);
    gm.miniMap->SetActive(false);
    Deref(GetComponent<AeroplaneAudio>()).stop_Sound();
    other.SetActive(false);
    // The water drop's cut-scene plays over the fire that was reached, not at the airfield.
    if (waterCutScene && Game_Manager::IsWaterLevel(Game_Manager::levelIndex))
        waterCutScene->transform().setPosition(other.transform().position());
    // Comes after the water cut-scene has been moved to the fire, since this call is what switches
    // it on.
    completeLevel();
    completeParticles->SetActive(true);
    if (gm.sliderSpeedTutorialDown && gm.sliderSpeedTutorialDown->activeInHierarchy())
        gm.sliderSpeedTutorialDown->SetActive(false);
    completed = true;
}

// Ends the flight but not the level: completeLevel is not called, and `completed` here means only
// that hurdles and further goals no longer count for the plane. `aeroplane` is the vehicle to be
// parked, the object on which PilotHands looks for a CarDriver.
void PlayerManager::CompletedParking(SceneObject& other) {
    if (completed) return;
    Game_Manager& gm = Manager();
    gm.playPanel->SetActive(false);
    gm.aeroPlaneControl->SetActive(false);
    gm.CarControl->SetActive(true);
    gm.miniMap->SetActive(false);
    other.SetActive(false);
    // No landing cut-scene here: the player has just landed, and its camera would hide the
    // vehicle and the bay for the first seconds of the drive.
    aeroplane->SetActive(true);
    cam->SetTarget(&aeroplane->transform());
    // The world's own parking start, else the scene's.
    const Transform* start = &*position;
    if (SceneObject* world = Manager().world())
        if (const Transform* own = world->transform().Find("ParkingStart")) start = own;
    aeroplane->transform().setPosition(start->position());
    aeroplane->transform().setRotation(start->rotation());
    gm.FollowVehicle(*aeroplane);
    if (gm.sliderSpeedTutorialDown && gm.sliderSpeedTutorialDown->activeInHierarchy())
        gm.sliderSpeedTutorialDown->SetActive(false);
    // The panel comes back only now, with the vehicle's controls in place of the plane's.
    gm.playPanel->SetActive(true);
    gm.gamePlay_active_plane->SetActive(false);
    completed = true;
}

// Unlike a ring, a coin pays whether or not a label is still showing. The label's text and the sum
// added are separate, so they must be changed together.
void PlayerManager::Coin(SceneObject& other) {
    Play(Sounds().defaultSounds.coinsSound);
    Game_Manager& gm = Manager();
    gm.joyText.at(0)->SetActive(true);
    SetLabel(gm.joyText[0], "+5");
    Game_Manager::coinsValue += 5;
    StartCoroutine(TextOf());
    Destroy(&other);
}

// Shared by rings and coins: whichever started it, every label is hidden and the next ring may pay
// again.
Coroutine PlayerManager::TextOf() {
    co_await WaitForSeconds{1.0f};
    randamValue = false;
    Game_Manager& gm = Manager();
    for (auto& label : gm.joyText) label->SetActive(false);
}

void PlayerManager::AnimOff() {
    buttonscontroller& b = *btnController;
    b.arrowAnim->SetActive(false);
    b.arrowrAnim2->SetActive(false);
    b.BringIn(b.downBtn);
    // The trigger stays active, so a second pass may have queued another call; this drops it.
    CancelInvoke("AnimOff");
}

// The last of the first flight's hints: the turn arrows come in with it.
void PlayerManager::UpOff() {
    buttonscontroller& b = *btnController;
    // Ends the press begun by the UpAeroplane rule; without it the arrow would stay held.
    b.Down_pointerUp();
    b.BringIn(b.leftBtn);
    b.BringIn(b.rightBtn);
    CancelInvoke("UpOff");
}

void PlayerManager::OnCollisionEnter(Collision& collision) {
    // Once the level is won (a water drop taken, the plane flying on under the pre-complete
    // panel) a hurdle no longer fails it.
    if (!collision.gameObject().CompareTag("hurdleCollision") || completed || dead ||
        Game_Manager::isLevelCompleted)
        return;
    // Marked first, so a failure inside the wreck step cannot let a second crash in.
    dead = true;
    fail_call();
}

// The wreck takes the plane's place and rotation before this object is hidden. With no
// destroyedPlane set, On_Failed is not called either.
void PlayerManager::fail_call() {
    if (!destroyedPlane) return;
    Instantiate(*destroyedPlane, transform().position(), transform().rotation());
    Manager().On_Failed();
    object().SetActive(false);
}

// The first match chooses the ending. Level 3 gets the landing cut-scene with whichever plane;
// level 5 gets it only with plane 1 or 2, and otherwise goes on to the water test and then the
// camera.
void PlayerManager::completeLevel() {
    Game_Manager::isLevelCompleted = true;
    SceneObject* camObj = NewObject("completeCameraObj");
    camObj->AddComponent<helping_function_myScript>();

    int index = Game_Manager::levelIndex;
    auto in = [index](std::initializer_list<int> list) {
        for (int v : list)
            if (v == index) return true;
        return false;
    };
    int plane = Game_Manager::StoredPlane();
    if (in({5, 6, 10, 14, 16, 23, 24}) && (plane == 1 || plane == 2)) {
        landingCutScene->SetActive(true);
        return;
    }
    if (in({3, 19})) {
        landingCutScene->SetActive(true);
        return;
    }
    if (Game_Manager::IsWaterLevel(index)) {
        waterCutScene->SetActive(true);
        return;
    }
    CompletionCamera(*camObj);
}

// Copies the world position of a randomly picked point once, so the camera stays there while the
// plane flies on. The random lift is in whole units: a point at height 120 with a draw of 25 puts
// it at 145.
void PlayerManager::CompletionCamera(SceneObject& cameraObject) {
    Transform* points = Deref(Manager().gamePlay_active_plane.get()).transform().Find("completeCameraPoints");
    Transform& point = Deref(Deref(points).GetChild(Random::Range(0, 2)));
    Vector3 at = point.position();
    at.y += static_cast<float>(Random::Range(10, 40));
    cameraObject.transform().setPosition(at);
    auto* camera = cameraObject.AddComponent<Camera>();
    camera->backgroundColor = Color{0.619f, 0.6745f, 0.7686f, 0.0196f};
    camera->farClipPlane = 80000.0f;
}

}  // namespace tv
