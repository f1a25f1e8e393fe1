/*
 * Declares a scene singleton that lends copies out through Spawn and takes them back through
 * Despawn, matching both by object name.
 */
#pragma once
// An object pool keyed by template name, filled once when the scene starts.

#include <string>
#include <vector>

#include "foundation/Singleton.h"

namespace tv {

class PoolManager : public Singleton<PoolManager> {
  public:
    std::vector<Ref<SceneObject>> objectPrefabs;
    // Copies to make per template, by the same index as objectPrefabs; templates past its end use
    // defaultBufferAmount.
    std::vector<int> amountToBuffer;
    int defaultBufferAmount = 3;
    std::vector<std::vector<Ref<SceneObject>>> pooledObjects;
    Ref<SceneObject> containerObject;

    void Awake() override;
    void StartPool();
    SceneObject* Spawn(const std::string& objectType, bool onlyPooled);
    SceneObject* Spawn(const std::string& objectType, Vector3 objectPosition, Quaternion objectRotation,
                       bool onlyPooled);
    void Despawn(SceneObject* obj);

    void Describe(Describer& d) override;

  private:
    int IndexOf(const std::string& name) const;
};

}  // namespace tv
