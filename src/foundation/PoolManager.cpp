/*
 * Fills one list of inactive copies per template at Awake, then lends and takes back objects by
 * name. Spawn takes the front of a list and Despawn appends to its end, so the copy that has
 * waited longest goes out first. The lists share the index of objectPrefabs, so its order and size
 * must not change after StartPool.
 */
#include "foundation/PoolManager.h"

namespace tv {

void PoolManager::Awake() {
    Singleton<PoolManager>::Awake();
    StartPool();
}

void PoolManager::StartPool() {
    containerObject = NewObject("ObjectPool");
    pooledObjects.assign(objectPrefabs.size(), {});
    for (size_t i = 0; i < objectPrefabs.size(); ++i) {
        SceneObject* tmpl = objectPrefabs[i].get();
        if (!tmpl) continue;
        // Hidden while copied, so the copies run no enable step.
        tmpl->SetActive(false);
        pooledObjects[i].clear();
        // With amounts {5} and three templates, the pools get 5, 3 and 3 copies under the default
        // amount of 3.
        int n = i < amountToBuffer.size() ? amountToBuffer[i] : defaultBufferAmount;
        for (int k = 0; k < n; ++k) {
            SceneObject* copy = Instantiate(*tmpl);
            // Despawn finds the pool by name, so the copy needs its template's exact name.
            copy->name = tmpl->name;
            Despawn(copy);
        }
        tmpl->SetActive(true);
    }
}

// When two templates have the same name, the first is used.
int PoolManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < objectPrefabs.size(); ++i)
        if (objectPrefabs[i] && objectPrefabs[i]->name == name) return static_cast<int>(i);
    return -1;
}

void PoolManager::Despawn(SceneObject* obj) {
    if (!obj) return;
    int i = IndexOf(obj->name);
    // An object whose name matches no template is left untouched.
    if (i < 0) return;
    obj->SetActive(false);
    obj->transform().SetParent(&containerObject->transform());
    pooledObjects[static_cast<size_t>(i)].push_back(obj);
}

SceneObject* PoolManager::Spawn(const std::string& objectType, bool onlyPooled) {
    int i = IndexOf(objectType);
    if (i < 0) return nullptr;
    auto& list = pooledObjects[static_cast<size_t>(i)];
    // Copies destroyed while pooled leave empty references, which are dropped before one is handed
    // out.
    std::erase_if(list, [](auto& r) { return !r; });
    if (!list.empty()) {
        SceneObject* o = list.front().get();
        list.erase(list.begin());
        o->transform().SetParent(nullptr);
        o->SetActive(true);
        return o;
    }
    if (onlyPooled) return nullptr;
    // Keeps the engine's default copy name, so Despawn will not take it back.
    return Instantiate(*objectPrefabs[static_cast<size_t>(i)]);
}

SceneObject* PoolManager::Spawn(const std::string& objectType, Vector3 objectPosition,
                                Quaternion objectRotation, bool onlyPooled) {
    int i = IndexOf(objectType);
    if (i < 0) return nullptr;
    bool fromList = !pooledObjects[static_cast<size_t>(i)].empty();
    SceneObject* o = Spawn(objectType, onlyPooled);
    if (o && fromList) {
        o->transform().setPosition(objectPosition);
        o->transform().setRotation(objectRotation);
    }
    return o;
}

void PoolManager::Describe(Describer& d) {
    Singleton<PoolManager>::Describe(d);
    d.Field("objectPrefabs", objectPrefabs);
    d.Field("amountToBuffer", amountToBuffer);
    d.Field("defaultBufferAmount", defaultBufferAmount);
}

TV_COMPONENT(PoolManager);

}  // namespace tv
