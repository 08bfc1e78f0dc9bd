#include "core/LoadingTools.h"

#include "core/Outlog.h"
#include "engine/GameObject.h"

bool LoadingTools::StartLoad(const std::string& sceneName, std::function<void(float)> onProgress) {
    op_ = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!op_) {
        Outlog::Error("LoadingTools: scene " + sceneName + " cannot be loaded");
        return false;
    }
    // The loader itself must outlive the scene it replaces.
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    StartCoroutine(Follow(op_, std::move(onProgress)));
    return true;
}

engine::Routine LoadingTools::Follow(std::shared_ptr<engine::SceneLoadOperation> op,
                                     std::function<void(float)> onProgress) {
    while (!op->isDone()) {
        if (onProgress) onProgress(op->progress());
        co_await engine::NextFrame{};
    }
    if (onProgress) onProgress(1.0f);
}
