/*
 * Works out angle, vector, quaternion and matrix maths with functions that keep no state of their
 * own; the velocity that the SmoothDamp family reads and rewrites through a reference is the
 * caller's to hold between calls. Angles go in and out in degrees and become radians only around
 * the trigonometric calls. Interpolated and composed rotations pass through normalized, because
 * rotating a vector by a quaternion assumes unit length. Degenerate input, such as a zero axis or
 * a singular matrix, gets a fixed fallback result rather than a division by zero. TRS lays a
 * matrix out column after column, with the translation last.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tv {

namespace Mathf {
// Signed shortest turn from current to target, in (-180, 180]. From 350 to 10 the difference -340
// repeats to 20; from 10 to 350 it is 340, which becomes -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped back into one turn: from 350 to 10 at t = 0.5 it is 360, not 0.
float LerpAngle(float a, float b, float t) {
    float delta = DeltaAngle(a, b);
    return a + delta * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Restates the target on the same turn as current so that the plain MoveTowards goes the short
    // way. From 350 to 10 with a step of 5 the target becomes 370 and the result 355.
    target = current + delta;
    return MoveTowards(current, target, maxDelta);
}

// The caller must pass the same velocity variable on each step, as it carries the motion from one
// call to the next. smoothTime is raised to at least 0.0001 because omega divides by it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Critically damped spring, approximated by a Taylor series of exp (stable at any step).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits the speed: with maxSpeed 10 and
    // smoothTime 0.5 it never pulls from more than 5 units away. The target is then shifted to
    // match, so the true one is kept in originalTo for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        // Going from 0 to 10, an output of 10.2 is cut to 10. The velocity is worked out after
        // that, so it comes to zero and the next call starts from rest.
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Moves the target to within half a turn of current, so the spring neither takes the long way
    // round nor jumps where the angle wraps.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
}  // namespace Mathf

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float dist = d.magnitude();
    // The zero test matters when maxDelta is negative, which moves away from the target: the first
    // test then fails at distance 0 and the division below would give NaN.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // Runs the 3D version with z held at 0. The velocity goes through a temporary, so it has to be
    // copied back afterwards or the motion would be lost between calls.
    Vector3 v3{velocity.x, velocity.y, 0};
    Vector3 r = Vector3::SmoothDamp({current.x, current.y, 0}, {target.x, target.y, 0}, v3, smoothTime,
                                    maxSpeed, deltaTime);
    velocity = {v3.x, v3.y};
    return {r.x, r.y};
}

// Unsigned angle in degrees, from 0 to 180. The vectors need not be unit length, and if either is
// practically zero the answer is 0.
float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

// Positive when the cross product of from and to points along axis. From (1,0,0) to (0,1,0) about
// (0,0,1) gives 90; swapping the two gives -90.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float unsignedAngle = Angle(from, to);
    float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
    return unsignedAngle * sign;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    // Dividing by the squared length makes up for a normal that is not unit length: (3,4,0) onto
    // (2,0,0) is 6 / 4 = 1.5 times the normal, which is (3,0,0).
    float sqr = Dot(onNormal, onNormal);
    if (sqr < Mathf::Epsilon) return zero();
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    // A zero normal projects to zero, so v then comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    // Compares squares, so the root is taken only for a vector that really has to be shortened.
    float sqr = v.sqrMagnitude();
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

// Same spring as Mathf::SmoothDamp, but the speed limit applies to the length of the whole offset,
// not to each axis, so a limited move keeps its direction.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vector3 output = target + (change + temp) * e;
    // A positive dot product means the output lies beyond the target as seen from the start, which
    // is the vector form of the overshoot test.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : zero();
    }
    return output;
}

// Turns the direction at an even rate and blends the length separately in a straight line. A
// vector of almost no length has no direction to turn, so that case falls back to Lerp.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.magnitude(), lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float angle = Angle(na, nb);
    Vector3 axis = Cross(na, nb);
    // The cross product vanishes both for equal and for opposite directions. Equal ones need no
    // turn; opposite ones can turn about any perpendicular axis, so one is built from right, or
    // from up when na already lies close to the x axis.
    if (axis.sqrMagnitude() < 1e-12f) {
        if (Dot(na, nb) > 0) return Lerp(a, b, t);
        axis = Cross(na, std::fabs(na.x) < 0.9f ? right() : up());
    }
    Vector3 dir = Quaternion::AngleAxis(angle * t, axis.normalized()) * na;
    return dir * (la + (lb - la) * t);
}

// The axis may have any length; a zero axis gives no rotation. A quaternion stores half the angle,
// so 90 degrees about y is roughly (0, 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // z first, then x, then y: q = qy * qx * qz. Each turn is AngleAxis about a unit axis,
    // written out (the axis needs no normalising), to the same bits.
    auto turn = [](float degrees, float ax, float ay, float az) {
        float half = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(half);
        return Quaternion{ax * s, ay * s, az * s, std::cos(half)};
    };
    return turn(y, 0.0f, 1.0f, 0.0f) * turn(x, 1.0f, 0.0f, 0.0f) * turn(z, 0.0f, 0.0f, 1.0f);
}

// Expects three perpendicular unit axes; LookRotation builds them that way.
static Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
    // Columns of the rotation matrix are the rotated axes.
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch first finds a component that is large enough to divide by: s is four times that
    // component, and for a true rotation it is at least 2. A half turn about y has the diagonal
    // -1, 1, -1 and trace -1, so the y branch runs with s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // upwards is only a hint and need not be perpendicular to forward: r is perpendicular to both,
    // and the up axis actually used is rebuilt from f and r. A zero upwards also ends in the
    // parallel case below.
    Vector3 r = Vector3::Cross(upwards, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Up is parallel to forward: turn the plain forward axis onto the wanted one.
        return FromToRotation(Vector3::forward(), f);
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions leave the turning axis open and would make the quaternion below all
    // zeros, so any perpendicular axis is used for the half turn. Right fails as a helper when a
    // lies along x, hence the second try with up.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle); scaled to unit length
    // these are the sine and cosine of half the angle, without any trigonometric call.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of almost no length holds no rotation, so it becomes the identity.
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// t is not limited here, so values outside 0 to 1 carry on past either end; Slerp is the limited
// form.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosom = Dot(a, b);
    // q and -q are the same rotation, so flipping b changes the path but not the end point.
    if (cosom < 0.0f) {  // shortest way round
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0, s1;
    // For nearly equal rotations sinom is close to zero and the division would be unstable, while
    // straight weights are practically exact.
    if (1.0f - cosom > 1e-6f) {
        float omega = std::acos(std::min(cosom, 1.0f));
        float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else {
        s0 = 1.0f - t;
        s1 = t;
    }
    return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Blends the components in a straight line after the same sign flip as SlerpUnclamped. This is
    // cheaper than Slerp, but the turning speed is not quite even over t.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The dot product is the cosine of half the angle, hence the doubling below; its sign is
    // dropped because q and -q are equal rotations. Angles under about 0.16 degrees count as 0.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The share of the turn allowed in this step: 30 of 90 degrees gives t = 1/3, and a limit
    // larger than the angle stops at t = 1. The early return keeps a zero angle out of the
    // division.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

static float Wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs a full turn added to become
    // 270.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;  // read back in [0, 360)
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix entries needed for the z-x-y order (R = Ry * Rx * Rz).
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    // This entry is minus the sine of the x turn; rounding may carry it past 1, where asin fails.
    float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    ex = std::asin(sx);
    // Both atan2 calls take entries scaled by cos(x), which cancels out until x comes within about
    // 0.26 degrees of straight up or down. There, x = 90, y = 30, z = 20 reads back as x = 90, y =
    // 10, z = 0, which is the same rotation.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: the y and z turns are one; put it all on y.
        ey = std::atan2(-r20, r00);
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = q v q^-1, expanded.
    float x2 = x * 2, y2 = y * 2, z2 = z * 2;
    // The shared products are worked out once. The expansion holds for a unit quaternion only; any
    // other length distorts the result.
    float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
    float wx = w * x2, wy = w * y2, wz = w * z2;
    return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes about (1, 0.502,
    // 0, 1). out is written only after every pair has been read, so a false return leaves it as it
    // was.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char buf[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        unsigned long c = std::strtoul(buf, &end, 16);
        if (*end != 0) return false;
        v[i] = static_cast<unsigned>(c);
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 o;
    // Each column is where a scaled and rotated unit axis ends up, so points are scaled first,
    // then rotated, then moved.
    Vector3 xa = r * Vector3::right() * s.x, ya = r * Vector3::up() * s.y, za = r * Vector3::forward() * s.z;
    o.m[0] = xa.x, o.m[1] = xa.y, o.m[2] = xa.z, o.m[3] = 0;
    o.m[4] = ya.x, o.m[5] = ya.y, o.m[6] = ya.z, o.m[7] = 0;
    o.m[8] = za.x, o.m[9] = za.y, o.m[10] = za.z, o.m[11] = 0;
    o.m[12] = t.x, o.m[13] = t.y, o.m[14] = t.z, o.m[15] = 1;
    return o;
}

// The product applies o first and this matrix second, so a parent's matrix belongs on the left.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Only a projecting matrix gives a w other than 1. At w = 0 there is nothing to divide by, so
    // the point is returned undivided.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column: directions and offsets turn and scale but do not move.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv already holds the transposed cofactors, so the determinant is the first four entries of
    // a matched with every fourth entry of inv.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // For a TRS matrix the determinant is the product of the three scales, so a uniform scale of
    // 1e-7 already falls below this limit. The caller then gets a default-made matrix and no
    // error.
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

}  // namespace tv
