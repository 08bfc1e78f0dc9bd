#pragma once
// The generic scene loader and the view it drives: loads a scene in the
// background, reports progress each frame, activates it when ready.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

class LoadingUI : public engine::Component {
public:
    float progress = 0.0f;
    virtual void RefreshUI(float p) { progress = p; }
};

class LoadingTools : public engine::Component {
public:
    // False (logged) when the scene cannot be loaded.
    bool StartLoad(const std::string& sceneName, std::function<void(float)> onProgress);
    std::shared_ptr<engine::SceneLoadOperation> operation() const { return op_; }

private:
    engine::Routine Follow(std::shared_ptr<engine::SceneLoadOperation> op, std::function<void(float)> onProgress);
    std::shared_ptr<engine::SceneLoadOperation> op_;
};
