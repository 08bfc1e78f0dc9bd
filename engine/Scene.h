#pragma once
// Scenes: named object trees. Loaded by name from content/scenes/<name>.json
// (or from JSON registered in code), synchronously or in the background with
// activation held back; objects marked DontDestroyOnLoad survive single loads.
//
// Load timing: LoadScene called outside Tick loads at once; called inside a
// Tick (from a component or routine) it is applied at the end of that frame,
// after the deferred destroys, so no caller is torn down under its own feet.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Routine.h"

namespace engine {

class GameObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    // The file it came from; empty for scenes made at run time.
    const std::string& path() const { return path_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

    struct Key { private: friend class Engine; friend class EngineState; Key() {} };
    Scene(Key, std::string name, std::string path);
    ~Scene();

private:
    friend class Engine;
    friend class EngineState;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    std::string name_;
    std::string path_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// The handle of a background load. progress rises to 0.9 when the scene is
// ready and stays there until allowSceneActivation; then it is activated at
// the end of the frame, progress becomes 1 and isDone true.
class SceneLoadOperation : public AsyncOperation {
public:
    std::string sceneName;
    bool failed = false;  // unreadable scene, or abandoned: done, and nothing was replaced
};

class SceneManager {
public:
    SceneManager() = delete;

    // False (with a log line) when no scene of that name exists or it does not parse.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Whether a scene of that name can be loaded: given in code, or a file of the content.
    static bool Exists(const std::string& name);
    // Null (with a log line) when no scene of that name exists.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    // Drops a background load not yet applied (its owner is gone): it never
    // activates and no longer holds up the loads asked for after it.
    static void AbandonLoad(const std::shared_ptr<SceneLoadOperation>& op);
    // An empty scene made at run time; it is not made active.
    static Scene* CreateScene(const std::string& name);
    static bool SetActiveScene(Scene* scene);
    static Scene* GetActiveScene();
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // Destroys the scene's objects and drops it; refuses the last loaded scene.
    static bool UnloadScene(Scene* scene);

    // Moves the object's root out of the scenes that loads replace.
    static void DontDestroyOnLoad(GameObject* obj);

    // A scene given in code (tests, tools); found before content/scenes/.
    static void RegisterScene(const std::string& name, const nlohmann::json& doc);

    using LoadedListener = std::function<void(Scene&, LoadSceneMode)>;
    static int AddSceneLoadedListener(LoadedListener fn);
    static void RemoveSceneLoadedListener(int id);
};

}  // namespace engine
