/*
 * Plans the shortest curve between two poses by trying six fixed turn patterns and keeping the
 * shortest that exists. ShortestDubins() scales the problem to a radius of 1 and turns it so the
 * goal lies along the x axis, and the word functions solve it there. The winner goes back to
 * metres, and At() then walks its pieces from the same start pose the plan was made for.
 */
#include "simulator/DubinsPath.h"

#include <cmath>
#include <limits>

namespace tv {

namespace {

constexpr float kTau = 2.0f * Mathf::PI;

// A turn runs in its own direction only, so a negative angle means going on round: -0.5 becomes
// about 5.78. fmod keeps the sign of its input, hence the added turn.
float Wrap(float a) {
    a = std::fmod(a, kTau);
    return a < 0.0f ? a + kTau : a;
}

// The six words in the usual frame (x east, y north, angles anticlockwise from east, a left
// turn anticlockwise), in units of the radius: `d` the distance apart, `a` and `b` the start
// and end headings measured from the line between the two places. Each gives its three
// pieces' lengths (turn angles or straight lengths), or false when it has no solution.
using Word = bool (*)(float d, float a, float b, float out[3]);

bool LSL(float d, float a, float b, float out[3]) {
    float sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    // The squared distance between the two turn centres, which is also the straight's length
    // squared. Only rounding can take it below zero, and the square root would then be NaN.
    float p2 = 2.0f + d * d - 2.0f * std::cos(a - b) + 2.0f * d * (sa - sb);
    if (p2 < 0.0f) return false;
    float th = std::atan2(cb - ca, d + sa - sb);
    out[0] = Wrap(-a + th);
    out[1] = std::sqrt(p2);
    out[2] = Wrap(b - th);
    return true;
}

bool RSR(float d, float a, float b, float out[3]) {
    float sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    float p2 = 2.0f + d * d - 2.0f * std::cos(a - b) + 2.0f * d * (sb - sa);
    if (p2 < 0.0f) return false;
    float th = std::atan2(ca - cb, d - sa + sb);
    out[0] = Wrap(a - th);
    out[1] = std::sqrt(p2);
    out[2] = Wrap(-b + th);
    return true;
}

bool LSR(float d, float a, float b, float out[3]) {
    float sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    // Here the straight crosses between the circles, so its square is the centres' squared
    // distance less 4. Centres closer than two radii give no solution. With d = 3 and a = b = 0 it
    // is 9: a straight of 3 and no turns.
    float p2 = -2.0f + d * d + 2.0f * std::cos(a - b) + 2.0f * d * (sa + sb);
    if (p2 < 0.0f) return false;
    float p = std::sqrt(p2);
    float th = std::atan2(-ca - cb, d + sa + sb) - std::atan2(-2.0f, p);
    out[0] = Wrap(-a + th);
    out[1] = p;
    out[2] = Wrap(-Wrap(b) + th);
    return true;
}

bool RSL(float d, float a, float b, float out[3]) {
    float sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    float p2 = d * d - 2.0f + 2.0f * std::cos(a - b) - 2.0f * d * (sa + sb);
    if (p2 < 0.0f) return false;
    float p = std::sqrt(p2);
    float th = std::atan2(ca + cb, d - sa - sb) - std::atan2(2.0f, p);
    out[0] = Wrap(a - th);
    out[1] = p;
    out[2] = Wrap(b - th);
    return true;
}

bool RLR(float d, float a, float b, float out[3]) {
    float sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    // The cosine of the angle at the middle circle, whose centre is 2 from both others. It drops
    // below -1 once those are more than 4 apart. The middle turn takes the long way round: centres
    // 2 apart give 0.5, so p is 5/3 PI.
    float tmp = (6.0f - d * d + 2.0f * std::cos(a - b) + 2.0f * d * (sa - sb)) / 8.0f;
    if (std::fabs(tmp) > 1.0f) return false;
    float p = Wrap(kTau - std::acos(tmp));
    float t = Wrap(a - std::atan2(ca - cb, d - sa + sb) + p * 0.5f);
    out[0] = t;
    out[1] = p;
    out[2] = Wrap(a - b - t + p);
    return true;
}

bool LRL(float d, float a, float b, float out[3]) {
    float sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    float tmp = (6.0f - d * d + 2.0f * std::cos(a - b) + 2.0f * d * (sb - sa)) / 8.0f;
    if (std::fabs(tmp) > 1.0f) return false;
    float p = Wrap(kTau - std::acos(tmp));
    float t = Wrap(-a - std::atan2(ca - cb, d + sa - sb) + p * 0.5f);
    out[0] = t;
    out[1] = p;
    out[2] = Wrap(Wrap(b) - a - t + p);
    return true;
}

struct Candidate {
    Word word;
    std::array<DubinsPath::Piece, 3> pieces;
};

constexpr DubinsPath::Piece L = DubinsPath::Left, S = DubinsPath::Straight, R = DubinsPath::Right;
const Candidate kWords[] = {{LSL, {L, S, L}}, {RSR, {R, S, R}}, {LSR, {L, S, R}},
                            {RSL, {R, S, L}}, {RLR, {R, L, R}}, {LRL, {L, R, L}}};

// A compass heading to an angle anticlockwise from east, and back.
float FromCompass(float heading) {
    // Swaps the sense of rotation as well as the zero: north, 0, gives PI/2 and east, PI/2, gives
    // 0.
    return Mathf::PI * 0.5f - heading;
}

}  // namespace

DubinsPath ShortestDubins(const FlatPose& from, const FlatPose& to, float radius) {
    DubinsPath best;
    best.radius = radius;
    // The result has found false and zero lengths, so At() on it returns the start pose.
    if (radius <= 0.0f) return best;
    float dx = to.x - from.x, dz = to.z - from.z;
    float d = std::sqrt(dx * dx + dz * dz) / radius;
    float line = std::atan2(dz, dx);
    float a = Wrap(FromCompass(from.heading) - line), b = Wrap(FromCompass(to.heading) - line);
    float shortest = std::numeric_limits<float>::max();
    for (const Candidate& c : kWords) {
        float out[3];
        if (!c.word(d, a, b, out)) continue;
        float length = (out[0] + out[1] + out[2]) * radius;
        // On a tie the earlier word stays. A goal 100 m dead ahead gives LSL with lengths 0, 100,
        // 0, so a first piece may have no length.
        if (length < shortest) {
            shortest = length;
            best.found = true;
            best.pieces = c.pieces;
            for (int k = 0; k < 3; ++k) best.lengths[static_cast<size_t>(k)] = out[k] * radius;
        }
    }
    return best;
}

// A distance of zero or less gives the start, one past total() the end. The heading is not wrapped
// and may leave the range of one turn.
FlatPose DubinsPath::At(const FlatPose& from, float distance) const {
    FlatPose p = from;
    for (size_t k = 0; k < 3 && distance > 0.0f; ++k) {
        float s = std::min(distance, lengths[k]);
        distance -= s;
        if (pieces[k] == Straight) {
            p.x += std::sin(p.heading) * s;
            p.z += std::cos(p.heading) * s;
            continue;
        }
        // A right turn is clockwise: the heading grows. The centre lies to the turn's side.
        float side = pieces[k] == Right ? 1.0f : -1.0f;
        // Heading north and turning right, the centre is one radius due east; after a quarter turn
        // the plane is one radius north of it.
        float cx = p.x + side * std::cos(p.heading) * radius;
        float cz = p.z - side * std::sin(p.heading) * radius;
        float turned = side * s / radius;
        p.heading += turned;
        p.x = cx - side * std::cos(p.heading) * radius;
        p.z = cz + side * std::sin(p.heading) * radius;
    }
    return p;
}

}  // namespace tv
