#pragma once
// A loading path with a separate view: an empty scene with the loading view
// in it, and the generic loader moving on to the next scene.
#include <string>

#include "core/LoadingTools.h"
#include "core/Singleton.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class SceneTool : public Singleton<SceneTool> {
public:
    engine::Ref<LoadingTools> loading;
    engine::Ref<LoadingUI> loadingUI;
    engine::Ref<engine::GameObject> loadingObj;

    static constexpr const char* LOADER_TEMPLATE = "JD-Prefabs/LoadingTool";

    // False (logged) when the view or the loader template is missing.
    bool ShowLoadingScene(const std::string& templatePath);
    bool LoadSceneAsync(const std::string& sceneName);
};
