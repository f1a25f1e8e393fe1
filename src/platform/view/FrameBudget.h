#pragma once
// Keeps the frame inside its time (1/60 s) by how many pixels the cameras draw.
//
// Told how long each frame took (the work of the frame up to the picture being shown), it
// gives the share of the quality level's render scale to draw at: a step down when frames run
// long, a step back up when there is room. The interface is always drawn at full size.
//
// So the picture does not pump: the frame time is smoothed over a few frames; a step waits
// for the frames after the one before to show what it did; there is room only well below the
// budget (drawing more pixels costs more than the step suggests); and a step up that had to be
// taken back makes the next one wait twice as long (up to a quarter of a minute), until a step
// up has held for ten seconds.
//
// When the smallest share still runs long it says so (overAtSmallest), for the quality choice
// to take a lighter level.

#include <array>

namespace tv {

class FrameBudget {
  public:
    static constexpr double kBudget = 1.0 / 60.0;
    // The shares of the level's render scale, largest first; the scale drawn never goes below
    // kSmallestScale of the window's pixels across, whatever the level.
    static constexpr std::array<float, 6> kShares{1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    static constexpr float kSmallestScale = 0.35f;

    // The frame just shown took `seconds` of work.
    void Report(double seconds);
    // The render scale to draw the next frame at, for a quality level drawing `levelScale`.
    float Scale(float levelScale) const;
    // Back to the full share, as a new scene or level starts.
    void Reset();

    int step() const { return step_; }
    double smoothed() const { return smoothed_; }
    // Frames that ran long at the smallest share, one after another.
    int overAtSmallest() const { return overAtSmallest_; }
    // The smallest step the level's scale allows.
    void SetLevelScale(float levelScale);

  private:
    int Lowest() const { return lowest_; }

    int step_ = 0;
    int lowest_ = static_cast<int>(kShares.size()) - 1;
    double smoothed_ = 0;
    int frames_ = 0;         // frames seen since the last step (or the start)
    int roomy_ = 0;          // frames in a row with room to spare
    int upWait_ = 60;        // frames of room before a step up
    int sinceUp_ = 1 << 20;  // frames since the last step up
    bool upHeld_ = false;    // the last step was up (no step down has taken it back)
    int overAtSmallest_ = 0;
};

}  // namespace tv
