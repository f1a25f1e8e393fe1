#pragma once
// The player's aircraft in the mini mode. It flies forward along its nose at its plane's
// speed; a held press (Space, or the pointer away from the interface) lifts the nose, and
// gravity pulls it down inside the altitude band. It drops bombs and fires its gun on the
// HUD's buttons, collects rings, coins and pickups, loses health to birds, crashes into
// caves and enemy buildings and ends the run at the "Finish".
//
// It never leaves its band (y from kFloor to kCeiling): a dive at any speed and frame length
// ends levelled on the floor.
//
// While alive its collider is a trigger and its body kinematic: it moves only by this code
// and passes through everything. At death both switch, so it falls and collides.

#include "mini/Airplane.h"
#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class AudioSource;
class Collider2D;
class PolygonCollider2D;
class Rigidbody2D;

class PlayerController final : public Behaviour {
  public:
    static constexpr float kPressTurn = 120;   // degrees per second, nose up
    static constexpr float kMaxClimb = 70;     // degrees: a press lifts the nose no further
    static constexpr float kGravityTurn = 30;  // degrees per second, nose down (or up at the floor)
    static constexpr float kFloor = -320, kCeiling = 480;
    static constexpr float kBulletPower = 1200;

    // ---- set on the template ----
    Airplane airplane;
    Ref<SceneObject> projectile;
    Ref<Transform> BombSpawn, GunsSpawn;
    Ref<SceneObject> explotionVFX, feathersVFX, coinVFX;

    // ---- run ----
    float Speed = 0;
    float Health = 0;
    int currentBombs = 0;
    float shootTime = 0;
    bool PlayerDead = false;
    int Dir = 1;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void Describe(Describer& d) override;

    void Bomb();
    void Fire();
    void Gameover();
    void GameComplete();

  private:
    void Init();
    void DropBomb();
    void ShootGuns();
    void UpdateHealth(int _amount);
    void Die();
    void Mute(bool on);
    bool Pressed() const;
    // The nose's angle about the view axis, 0..360.
    float NoseAngle() const;

    Ref<Rigidbody2D> rigidbody_;
    Ref<PolygonCollider2D> collider_;
    Ref<AudioSource> audio_;
};

}  // namespace tv
