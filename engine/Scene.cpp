/*
 * Loads, builds, unloads and looks up scenes. A load reads its JSON through ReadSceneDoc into a
 * PendingLoad, and ApplyLoad turns that into live objects. LoadScene applies it at once, or parks
 * it in pendingLoad during a tick or another load; LoadSceneAsync queues it for AdvanceAsyncLoads,
 * which moves the front entry one stage per call. Building and destroying objects runs callbacks
 * that may ask for more loads and unloads, so while applyingLoad is set such requests are stored
 * and carried out later.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/EngineState.h"
#include "engine/Resources.h"

namespace engine {

Scene::Scene(Key, std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
Scene::~Scene() = default;

// A snapshot of non-owning pointers: the scene keeps ownership, and roots already marked for
// destruction are left out.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_)
        if (r->alive() && !r->destroyPending()) out.push_back(r.get());
    return out;
}

// ---------------------------------------------------------------- loading

bool EngineState::ReadSceneDoc(const std::string& name, nlohmann::json& doc, std::string& path, bool quiet) {
    // Registered scenes win over files of the same name and skip the path check, as no file is
    // opened. The path is then only a label for log messages, such as "scene 'menu'".
    if (auto it = registeredScenes.find(name); it != registeredScenes.end()) {
        doc = it->second;
        path = "scene '" + name + "'";
        return true;
    }
    // The name becomes part of a file path, so it is checked before it is joined: "caves/one"
    // gives scenes/caves/one.json, while "../one" is refused.
    if (!Resources::IsSafePath(name)) {
        LogError("scene name '" + name + "' is not a plain name; not loaded");
        return false;
    }
    std::filesystem::path file = settings.contentDir / "scenes" / (name + ".json");
    path = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // quiet silences only the missing-file message; an unsafe name or a malformed file is
        // still logged.
        if (!quiet) LogError("scene '" + name + "' not found (" + path + ")");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Depth is checked on the raw text, before the parser builds a tree from it.
    if (JsonNestsTooDeep(text)) {
        LogError(path + ": nests deeper than " + std::to_string(kMaxJsonDepth) + " levels; scene '" + name + "' not loaded");
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value. doc is
    // overwritten even on failure, so callers must not use it after false.
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        LogError(path + ": not valid JSON; scene '" + name + "' not loaded");
        return false;
    }
    if (!doc.is_object()) {
        LogError(path + ": a scene must be a JSON object; scene '" + name + "' not loaded");
        return false;
    }
    return true;
}

void EngineState::ApplyLoad(PendingLoad& load) {
    if (applyingLoad) {  // not reached: nested requests are queued
        pendingLoad = std::move(load);
        return;
    }
    applyingLoad = true;
    try {
        ApplyLoadNow(load);
    } catch (...) {
        // Without this reset an exception would leave the flag set, and every later load would be
        // parked as if one were still being built.
        applyingLoad = false;
        throw;
    }
    applyingLoad = false;
    // Unloads asked for during the load run now, with the flag cleared. They are taken out of the
    // member first because callbacks in UnloadNow can start another load, which uses that list
    // again.
    auto unloads = std::move(pendingUnloads);
    pendingUnloads.clear();
    for (Scene* sc : unloads) UnloadNow(sc);
}

void EngineState::ApplyLoadNow(PendingLoad& load) {
    if (load.mode == LoadSceneMode::Single) {
        // Everything but the kept objects goes; their callbacks run first.
        ProcessDoomed(true);
        for (auto& sc : scenes) DestroySceneObjects(sc.get());
        FreeGraveyard();
        // The scenes go only after their objects are destroyed and freed, and active is cleared
        // with them so that it does not dangle. Kept objects live in the separate keep scene and
        // are not touched.
        scenes.clear();
        active = nullptr;
    }
    Scene* sc = NewScene(load.name, load.path);
    // An additive load leaves the active scene alone unless there is none.
    if (load.mode == LoadSceneMode::Single || !active) active = sc;

    BuildCtx ctx;
    ctx.source = load.path;
    std::vector<Ref<GameObject>> built;
    // A document without "objects" gives an empty scene that still counts as loaded; a value of
    // the wrong type is logged and the load goes on the same way.
    if (auto it = load.doc.find("objects"); it != load.doc.end()) {
        if (!it->is_array()) {
            LogError(load.path + ": 'objects' must be a list");
        } else {
            for (const auto& node : *it) {
                std::string n = node.is_object() && node.contains("name") && node["name"].is_string()
                                    ? node["name"].get<std::string>()
                                    : "?";
                auto g = BuildObject(node, ctx, n, nullptr);
                // One object that cannot be built is left out and the rest still load.
                if (!g) continue;
                g->parent_ = nullptr;
                g->transform().InvalidateWorld();
                SetSceneRecursive(g.get(), sc);
                built.emplace_back(g.get());
                sc->roots_.push_back(std::move(g));
            }
        }
    }
    // Field jobs wait until all roots are built and in the scene, and run before the roots are
    // activated below.
    RunFieldJobs(ctx);
    // A callback of an earlier object may have destroyed or moved a later one.
    for (auto& r : built) {
        GameObject* g = r.get();
        if (g && g->scene_ == sc && !g->parent_) UpdateActive(g, true);
    }
    ++stats.scenesLoaded;
    LogInfo("scene '" + load.name + "' loaded (" + std::to_string(built.size()) + " root objects)");
    // A copy is walked because a listener may add or remove listeners. One added now is first
    // called at the next load; one removed now may still be called this time. The scene stays
    // valid throughout, since UnloadScene only queues while a load is being applied.
    auto listeners = loadedListeners;
    for (auto& [id, fn] : listeners) {
        try {
            fn(*sc, load.mode);
        } catch (const std::exception& e) {
            LogError(std::string("a scene-loaded listener failed: ") + e.what());
        }
    }
    // The operation completes last, when objects are active and listeners have run. A LoadScene
    // from its callback is still parked, because applyingLoad is set.
    if (load.op) load.op->Complete();
}

// Takes one step with the front entry, so an ordinary load needs three calls: the first reads and
// parses the file (progress 0.5), the second reports 0.9, the third builds the scene. Loads finish
// in the order they were asked for, and one held by allowSceneActivation holds back those behind
// it.
void EngineState::AdvanceAsyncLoads() {
    if (asyncLoads.empty()) return;
    PendingLoad& head = asyncLoads.front();
    auto& op = *head.op;
    switch (head.stage) {
        case 0: {
            if (!ReadSceneDoc(head.name, head.doc, head.path, false)) {
                // Set before Complete, so the callback and waiting routines can tell a failed load
                // from a finished one.
                op.failed = true;
                op.Complete();
                asyncLoads.pop_front();
                return;
            }
            op.SetProgress(0.5f);
            head.stage = 1;
            return;
        }
        case 1:
            op.SetProgress(0.9f);
            head.stage = 2;
            return;
        default: {
            if (!op.allowSceneActivation) return;
            // The entry leaves the queue before it is applied, because callbacks may add or
            // abandon loads. From here on AbandonLoad no longer finds it.
            PendingLoad load = std::move(head);
            asyncLoads.pop_front();
            ApplyLoad(load);
            return;
        }
    }
}

// ---------------------------------------------------------------- SceneManager

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // The document is read right away even when the load itself is put off, so false means a
    // missing or malformed scene and the current one stays as it was. True means accepted, not
    // necessarily loaded yet. Only one load can be parked; a later request replaces it.
    EngineState& s = St();
    EngineState::PendingLoad load;
    load.name = name;
    load.mode = mode;
    if (!s.ReadSceneDoc(name, load.doc, load.path, false)) return false;
    if (s.inTick || s.applyingLoad) {
        if (s.pendingLoad) LogWarning("scene '" + s.pendingLoad->name + "' was asked for in the same frame; '" + name + "' replaces it");
        s.pendingLoad = std::move(load);
        return true;
    }
    s.ApplyLoad(load);
    // Loads asked for while that one was built follow at once; a chain that
    // does not end waits for the end of the next frame instead of hanging here.
    constexpr int kMaxChainedLoads = 16;
    for (int chained = 0; s.pendingLoad && !s.inTick; ++chained) {
        // Chained loads 0 to 15 are applied here; with the first one that makes 17 in a row. A
        // further request stays in pendingLoad.
        if (chained == kMaxChainedLoads) {
            LogWarning("scene '" + s.pendingLoad->name + "': more than " + std::to_string(kMaxChainedLoads) +
                       " scene loads in a row; it loads at the end of the next frame");
            break;
        }
        // Moved out and reset before ApplyLoad, because the load's callbacks may park a new
        // request that a later reset would lose.
        EngineState::PendingLoad next = std::move(*s.pendingLoad);
        s.pendingLoad.reset();
        s.ApplyLoad(next);
    }
    return true;
}

bool SceneManager::Exists(const std::string& name) {
    EngineState& s = St();
    if (s.registeredScenes.count(name) > 0) return true;
    if (!Resources::IsSafePath(name)) return false;
    std::error_code ec;
    // The error_code form makes a file system error count as "does not exist" where the other form
    // would throw. The content is not looked at, so a scene that exists can still fail to load.
    return std::filesystem::exists(s.settings.contentDir / "scenes" / (name + ".json"), ec);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    EngineState& s = St();
    // Exists would also refuse an unsafe name; testing it first only gives a clearer message.
    if (s.registeredScenes.count(name) == 0 && !Resources::IsSafePath(name)) {
        LogError("scene name '" + name + "' is not a plain name; not loaded");
        return nullptr;
    }
    if (!Exists(name)) {
        LogError("scene '" + name + "' not found; nothing loads");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    EngineState::PendingLoad load;
    load.name = name;
    load.mode = mode;
    load.op = op;
    // Nothing is read yet. A malformed file shows up later, as an operation that completes with
    // failed set.
    s.asyncLoads.push_back(std::move(load));
    return op;
}

void SceneManager::AbandonLoad(const std::shared_ptr<SceneLoadOperation>& op) {
    if (!op) return;
    auto& loads = St().asyncLoads;
    for (auto it = loads.begin(); it != loads.end(); ++it) {
        if (it->op != op) continue;
        // Removed from the queue before Complete, so the callback sees a queue without it.
        // Completing is what wakes routines waiting for the operation, which would otherwise wait
        // forever.
        loads.erase(it);
        LogInfo("scene '" + op->sceneName + "': background load abandoned");
        op->failed = true;
        op->Complete();
        return;
    }
}

Scene* SceneManager::CreateScene(const std::string& name) {
    EngineState& s = St();
    if (GetSceneByName(name)) {
        LogError("CreateScene: a scene named '" + name + "' is already loaded");
        return nullptr;
    }
    return s.NewScene(name, "");
}

bool SceneManager::SetActiveScene(Scene* scene) {
    EngineState& s = St();
    // The pointer is only compared with the loaded scenes, so a null or outdated one is refused
    // without being dereferenced.
    for (auto& sc : s.scenes)
        if (sc.get() == scene) {
            s.active = scene;
            return true;
        }
    LogError("SetActiveScene: the scene is not loaded");
    return false;
}

Scene* SceneManager::GetActiveScene() { return St().SceneForNewObject(); }

// If several loaded scenes share a name, the first in the list is returned.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : St().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(St().scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& v = St().scenes;
    if (index < 0 || index >= static_cast<int>(v.size())) return nullptr;
    return v[static_cast<std::size_t>(index)].get();
}

bool SceneManager::UnloadScene(Scene* scene) {
    EngineState& s = St();
    if (s.scenes.size() <= 1) {
        LogError("UnloadScene: the last loaded scene cannot be unloaded");
        return false;
    }
    for (auto it = s.scenes.begin(); it != s.scenes.end(); ++it) {
        if (it->get() != scene) continue;
        // True here means the unload is queued, at most once per scene; ApplyLoad carries it out
        // after the build.
        if (s.applyingLoad) {
            // The scene being built may be this one: unload once it is done.
            if (std::find(s.pendingUnloads.begin(), s.pendingUnloads.end(), scene) == s.pendingUnloads.end())
                s.pendingUnloads.push_back(scene);
            return true;
        }
        s.UnloadNow(scene);
        return true;
    }
    LogError("UnloadScene: the scene is not loaded");
    return false;
}

void EngineState::UnloadNow(Scene* scene) {
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& p) { return p.get() == scene; });
    // A queued scene may be gone by now, for example after a Single load, so the pointer is looked
    // up before it is used.
    if (it == scenes.end()) return;
    // Checked again because queued unloads passed the earlier test together: with two scenes
    // loaded and both queued, the first goes and the second is refused here.
    if (scenes.size() <= 1) {
        LogError("UnloadScene: the last loaded scene cannot be unloaded");
        return;
    }
    DestroySceneObjects(scene);
    if (CanFreeNow()) FreeGraveyard();
    if (active == scene) active = nullptr;
    // Searched for again, because callbacks run while destroying objects may have changed the list
    // and made the first iterator invalid.
    scenes.erase(std::find_if(scenes.begin(), scenes.end(), [&](const auto& p) { return p.get() == scene; }));
    if (!active) active = scenes.front().get();
}

// Moves the whole tree under the object's root into the keep scene, which is not in the list that
// Single loads clear. An object already there is left as it is.
void SceneManager::DontDestroyOnLoad(GameObject* obj) {
    if (!IsAlive(obj)) return;
    EngineState& s = St();
    GameObject* root = &obj->transform().root()->gameObject();
    if (root != obj) LogWarning("DontDestroyOnLoad on '" + ObjectPath(obj) + "', a child: its root object is kept");
    if (root->scene() == s.keep.get()) return;
    auto owned = s.Detach(root);
    if (!owned) return;
    s.SetSceneRecursive(root, s.keep.get());
    s.keep->roots_.push_back(std::move(owned));
}

void SceneManager::RegisterScene(const std::string& name, const nlohmann::json& doc) {
    // Replaces an earlier document of the same name. A queued background load reads its document
    // only at its first stage, so it gets the one registered by then.
    St().registeredScenes[name] = doc;
}

// The returned id is what RemoveSceneLoadedListener needs; ids count up and are not reused after
// removal.
int SceneManager::AddSceneLoadedListener(LoadedListener fn) {
    EngineState& s = St();
    int id = s.nextListenerId++;
    s.loadedListeners[id] = std::move(fn);
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) { St().loadedListeners.erase(id); }

}  // namespace engine
