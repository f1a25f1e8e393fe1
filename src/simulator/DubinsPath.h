#pragma once
// The shortest way over flat ground from one place and heading to another for a plane that
// turns no tighter than a given radius: at most three pieces, each a full-rate turn or a
// straight (a turn, a straight and a turn, or three turns). The automatic pilot plans its
// way onto the runway's line with it, flying the first piece and planning again each frame.
//
// Places are flat (x east, z north, metres); a heading is the direction of travel, in
// radians clockwise from north, as a compass has it (x = sin, z = cos).

#include <array>

#include "platform/Math.h"

namespace tv {

struct FlatPose {
    float x = 0, z = 0;
    float heading = 0;
};

struct DubinsPath {
    enum Piece : char { Left = 'L', Straight = 'S', Right = 'R' };
    std::array<Piece, 3> pieces{Straight, Straight, Straight};
    std::array<float, 3> lengths{};  // metres flown in each piece
    float radius = 0;
    bool found = false;

    float total() const { return lengths[0] + lengths[1] + lengths[2]; }
    // Where the way is `distance` metres on from its start.
    FlatPose At(const FlatPose& from, float distance) const;
};

DubinsPath ShortestDubins(const FlatPose& from, const FlatPose& to, float radius);

}  // namespace tv
