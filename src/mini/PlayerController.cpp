/*
 * Flies the aircraft and settles what it touches. Update moves it, turns the nose and keeps it
 * inside the altitude band, while OnTriggerEnter2D turns contacts into score, bombs, health or the
 * end of the run. Health changes pass through UpdateHealth, which calls Die at zero; Die and the
 * finish both clear the GameController's GameRun, which stops the steering, and a delayed call
 * then shows the closing screen. A live GameController is needed from OnEnable onwards.
 */
#include "mini/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "foundation/StoredKeys.h"
#include "mini/AudioController.h"
#include "mini/BulletPool.h"
#include "mini/CameraFollow2D.h"
#include "mini/GameController.h"
#include "mini/PickupController.h"
#include "mini/ProjectileController.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Vibration.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/ui/Tween.h"

namespace tv {

TV_COMPONENT(PlayerController);

namespace {
constexpr float kNotVertical = 0.1f;
constexpr float kCrashDelay = 0.5f;
constexpr float kDeathDelay = 3.0f;
constexpr float kFinishDelay = 1.0f;
constexpr float kRingGrowth = 140, kRingGrowTime = 1, kRingLife = 0.5f;
constexpr int kCrashDamage = -1000, kBirdDamage = -4;
constexpr int kRingScore = 20, kCoinScore = 10;

// The controller is dereferenced unchecked, so it must exist before any caller runs. The sound
// controller below may be absent, and its callers test for null.
GameController& Controller() {
    return *GameController::instance;
}
AudioController* Audio() {
    return AudioController::instance.get();
}

// The level attitude written at the floor and the ceiling: the rotation's x and y parts
// with its z and w parts cleared. For an aircraft that turns only about the view axis all
// four parts are then zero, which is no rotation at all: it is read as level.
Quaternion Levelled(Quaternion q) {
    Quaternion kept{q.x, q.y, 0, 0};
    if (kept.x * kept.x + kept.y * kept.y < 1e-12f) return Quaternion::identity();
    return kept.normalized();
}
}  // namespace

void PlayerController::Describe(Describer& d) {
    d.Field("airplane", airplane);
    d.Field("projectile", projectile);
    d.Field("BombSpawn", BombSpawn);
    d.Field("GunsSpawn", GunsSpawn);
    d.Field("explotionVFX", explotionVFX);
    d.Field("feathersVFX", feathersVFX);
    d.Field("coinVFX", coinVFX);
    d.Field("Speed", Speed);
    d.Field("Health", Health);
    d.Field("currentBombs", currentBombs);
    d.Field("shootTime", shootTime);
    d.Field("PlayerDead", PlayerDead);
    d.Field("Dir", Dir);
    d.Method("Bomb", &PlayerController::Bomb);
    d.Method("Fire", &PlayerController::Fire);
    d.Method("Gameover", &PlayerController::Gameover);
    d.Method("GameComplete", &PlayerController::GameComplete);
}

void PlayerController::Awake() {
    rigidbody_ = GetComponent<Rigidbody2D>();
    collider_ = GetComponent<PolygonCollider2D>();
    audio_ = GetComponent<AudioSource>();
    if (AudioSource* a = audio_.get()) a->volume = static_cast<float>(Prefs::GetInt(Keys::Sound));
}

void PlayerController::OnEnable() {
    Init();
}

// Runs at each enable and undoes what Die changed on the body and collider. It relies on Awake
// having found both, and on the airplane data being set already.
void PlayerController::Init() {
    PlayerDead = false;
    collider_->isTrigger = true;
    rigidbody_->bodyType = RigidbodyType2D::Kinematic;
    currentBombs = airplane.maxBombs;
    Health = airplane.maxHealth;
    Speed = airplane.speed;
    Controller().UpdateBombs(currentBombs);
    Controller().UpdateHealth(Health);
    Mute(true);
}

void PlayerController::Mute(bool on) {
    if (AudioSource* a = audio_.get()) a->mute = on;
}

bool PlayerController::Pressed() const {
    return Input::GetKey(KeyCode::Space) || (Input::GetMouseButton(0) && !Input::IsPointerOverInterface());
}

float PlayerController::NoseAngle() const {
    // fmod keeps the sign, so an angle of -30 comes out as 330, the form the press test in Update
    // expects for a lowered nose.
    float z = std::fmod(transform().localEulerAngles().z, 360.0f);
    return z < 0 ? z + 360.0f : z;
}

void PlayerController::Update() {
    GameController& gc = Controller();
    float dt = Time::deltaTime();
    // Movement asks for initPlay, not GameRun, so clearing GameRun at the finish stops the
    // steering but not the flight; GameComplete ends that by setting Speed to 0.
    if (gc.initPlay) transform().Translate({Speed * dt, 0, 0});
    if (!gc.GameRun) return;

    if (Pressed()) {
        // The nose stops at 70 degrees however long the frame was.
        float z = NoseAngle();
        // With Dir 1, a nose at 69 degrees and a 0.016 s frame, the press would add 1.92 but is
        // cut to 1, giving 70. Gravity below still takes off 0.48 in the same frame, so a held
        // press gains about 90 degrees a second, not 120.
        if (z > 0 && z < kMaxClimb)
            transform().Rotate({0, 0, std::min(kPressTurn * Dir * dt, kMaxClimb - z)});
        else if (z > 270 && z < 360)
            transform().Rotate({0, 0, kPressTurn * Dir * dt});
        if (gc.handTutorial && gc.handTutorial->activeSelf()) gc.handTutorial->SetActive(false);
    }
    shootTime += dt;

    // The band holds at any frame length and speed, and with the nose straight down: past the
    // floor or the ceiling the aircraft is put back on it, then levelled and nudged back in.
    Vector3 p = transform().position();
    // This comes after the move and the press, so levelling overrides any lift made this frame.
    // The early return also skips the gravity turn, which would otherwise cancel the nudge away
    // from the floor.
    if (p.y < kFloor || p.y > kCeiling) {
        bool floor = p.y < kFloor;
        p.y = floor ? kFloor : kCeiling;
        transform().setPosition(p);
        transform().setRotation(Levelled(transform().rotation()));
        transform().Rotate({0, 0, (floor ? kGravityTurn : -kGravityTurn) * Dir * dt});
        if (floor) gc.handTutorial->SetActive(true);
        return;
    }
    // The x part of the nose's direction is the cosine of its angle, so 0.1 is reached about 84
    // degrees from level. Gravity stops turning there, and a dive holds its steep angle instead of
    // tipping over onto its back.
    float r = transform().right().x;
    bool notVertical = r < -kNotVertical || r > kNotVertical;
    if (notVertical && p.y > kFloor && p.y < kCeiling) transform().Rotate({0, 0, -kGravityTurn * Dir * dt});
}

void PlayerController::Bomb() {
    if (currentBombs < 1) return;
    DropBomb();
    if (AudioController* a = Audio()) a->DropAFX();
}

void PlayerController::Fire() {
    // shootTime grows in Update only while the run is on, and only a shot resets it. Calling this
    // every frame is therefore fine: calls inside the interval do nothing.
    if (shootTime <= airplane.shootRate) return;
    shootTime = 0;
    ShootGuns();
}

void PlayerController::DropBomb() {
    if (AudioController* a = Audio()) a->DropAFX();
    Instantiate(*Controller().bomb, BombSpawn->position(), Quaternion::identity());
    currentBombs -= 1;
    Controller().UpdateBombs(currentBombs);
}

void PlayerController::ShootGuns() {
    if (AudioController* a = Audio()) a->ShootAFX();
    BulletPool* pool = Engine::Current().FindSystem<BulletPool>();
    Vector3 muzzle = GunsSpawn->position();
    // Bullets come from the engine's pool when there is one; otherwise a new copy is made for each
    // shot.
    SceneObject* bullet =
        pool ? pool->Take(*projectile, muzzle) : Instantiate(*projectile, muzzle, Quaternion::identity());
    if (auto* p = bullet->GetComponent<ProjectileController>())
        p->SetupBullet(kBulletPower, transform().right());
}

void PlayerController::OnTriggerEnter2D(Collider2D& otherCollider) {
    GameController& gc = Controller();
    SceneObject& other = otherCollider.object();
    Vector3 at = other.transform().position();
    if (other.CompareTag("cave") || other.CompareTag("EnemyBuilding")) {
        Instantiate(*explotionVFX, transform().position(), Quaternion::identity());
        Mute(true);
        if (AudioController* a = Audio()) a->ExplodeAFX();
        collider_->isTrigger = false;
        rigidbody_->bodyType = RigidbodyType2D::Dynamic;
        // The damage is meant to exceed any health left, so the crash goes through Die as well.
        // Die queues Gameover at 3 s and the next line queues it at 0.5 s; the earlier one wins.
        UpdateHealth(kCrashDamage);
        Invoke("Gameover", kCrashDelay);
        if (object().activeSelf()) Destroy(&object(), kCrashDelay);
    }
    if (other.CompareTag("Bird")) {
        if (AudioController* a = Audio()) a->DuckAFX();
        Instantiate(*feathersVFX, at, Quaternion::identity());
        Destroy(&other);
        Handheld::Vibrate();
        UpdateHealth(kBirdDamage);
    }
    if (other.CompareTag("Ring")) {
        if (AudioController* a = Audio()) a->PickupAFX();
        Instantiate(*coinVFX, at, Quaternion::identity());
        // A Tween already on the ring is reused. Growth is linear over 1 s but the ring is
        // destroyed after 0.5 s, so it gets about halfway: from scale 100 it reaches roughly 120,
        // not 140.
        auto* grow = other.GetComponent<Tween>();
        if (!grow) grow = other.AddComponent<Tween>();
        grow->kind = TweenKind::Scale;
        grow->from = other.transform().localScale();
        grow->to = {kRingGrowth, kRingGrowth, kRingGrowth};
        grow->duration = kRingGrowTime;
        grow->easing = Ease::Linear;
        grow->useScaledTime = true;
        grow->Restart();
        gc.setScore(kRingScore);
        Destroy(&other, kRingLife);
    }
    if (other.CompareTag("pickup")) {
        if (AudioController* a = Audio()) a->PickupAFX();
        // GetValue also hides the pickup, so it is called once and its result kept. Bombs above
        // the plane's maximum are lost: 4 held plus 3 with a maximum of 5 gives 5.
        int value = other.GetComponent<PickupController>()->GetValue();
        currentBombs = std::min(currentBombs + value, airplane.maxBombs);
        gc.UpdateBombs(currentBombs);
    }
    if (other.CompareTag("health")) {
        if (AudioController* a = Audio()) a->PickupAFX();
        UpdateHealth(other.GetComponent<PickupController>()->GetValue());
    }
    if (other.CompareTag("Coin")) {
        if (AudioController* a = Audio()) a->PickupAFX();
        Instantiate(*coinVFX, at, Quaternion::identity());
        gc.setScore(kCoinScore);
        Destroy(&other);
    }
    if (other.CompareTag("Finish")) {
        if (AudioController* a = Audio()) a->CompleteAFX();
        Mute(true);
        if (CameraFollow2D* cam = CameraFollow2D::instance.get()) cam->target = nullptr;
        gc.GameRun = false;
        Invoke("GameComplete", kFinishDelay);
    }
}

// Negative amounts hurt and positive ones heal. Health 3 less a bird's 4 is -1, stored as exactly
// 0, which is why the equality test below is enough to detect death.
void PlayerController::UpdateHealth(int _amount) {
    float a = Health + static_cast<float>(_amount);
    if (a < 0) {
        Health = 0;
    } else {
        Health = std::min(a, airplane.maxHealth);
    }
    if (Health == 0) Die();
    Controller().UpdateHealth(Health);
}

void PlayerController::Die() {
    // Health stays at 0 after death, so a later hit comes back here; the flag prevents a second
    // explosion and another delayed Gameover.
    if (PlayerDead) return;
    Instantiate(*explotionVFX, transform().position(), Quaternion::identity());
    collider_->isTrigger = false;
    rigidbody_->bodyType = RigidbodyType2D::Dynamic;
    Mute(true);
    Controller().GameRun = false;
    PlayerDead = true;
    Invoke("Gameover", kDeathDelay);
}

void PlayerController::Gameover() {
    // Drops delayed calls still waiting, such as the 3 s one from Die after a crash has already
    // ended the run, so the screen is not shown twice.
    CancelInvoke();
    Speed = 0;
    Controller().ShowGameOver();
}

void PlayerController::GameComplete() {
    CancelInvoke();
    Speed = 0;
    Controller().ShowGameComplete();
}

}  // namespace tv
