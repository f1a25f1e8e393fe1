#pragma once
// A plane on the garage stage, drawn from the same model file the simulator flies
// (assets/models/NAME.json). Until a model file exists the stage shows a stand-in
// silhouette, so a catalogue entry never shows an empty stage.

#include <string>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class GarageModel : public Behaviour {
  public:
    std::string model;  // model file name, e.g. "Aeroplane1"
    Color standInColor{0.85f, 0.3f, 0.2f, 1};

    void Awake() override;
    void Describe(Describer& d) override;
    bool usesModelFile() const { return fromFile_; }

  private:
    void BuildStandIn();
    bool fromFile_ = false;
};

}  // namespace tv
