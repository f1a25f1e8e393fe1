/*
 * Declares a behaviour that adds a line such as "probe.Awake" to one shared journal at each engine
 * callback, so a test can check the order of calls across several objects by reading a single
 * list. Its described fields cover plain values, references and lists of both, for loading tests
 * to fill. The journal and the static total outlive any one test, so a test that reads them has to
 * reset them first.
 */
#pragma once
// Small behaviours the engine tests build scenes from.

#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv::test {

// Everything the probes record, in order.
std::vector<std::string>& Journal();

class Probe : public Behaviour {
  public:
    std::string label = "probe";
    int count = 0;
    float speed = 1.5f;
    Ref<SceneObject> other;
    Ref<Probe> partner;
    std::vector<int> numbers;
    std::vector<Ref<SceneObject>> row;
    std::vector<Ref<Probe>> probes;

    void Describe(Describer& d) override;
    void Awake() override { Journal().push_back(label + ".Awake"); }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void Start() override { Journal().push_back(label + ".Start"); }
    void FixedUpdate() override { Journal().push_back(label + ".FixedUpdate"); }
    void Update() override { Journal().push_back(label + ".Update"); }
    void LateUpdate() override { Journal().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
    void Ping() { Journal().push_back(label + ".Ping"); }
    void Add(int n) { count += n; }
    static int total;
    static void AddTotal(int n) { total += n; }
};

}  // namespace tv::test
