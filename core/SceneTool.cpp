/*
 * Puts up a loading view in a fresh scene and then starts the load of the next one, with the
 * loader and view kept in members between the two calls.
 */
#include "core/SceneTool.h"

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/Scene.h"

bool SceneTool::ShowLoadingScene(const std::string& templatePath) {
    // Each showing gets its own empty scene.
    static int serial = 0;
    engine::Scene* scene = engine::SceneManager::CreateScene("Loading-" + std::to_string(++serial));
    if (scene) engine::SceneManager::SetActiveScene(scene);

    engine::GameObject* view = ResourceLoader::CreateAndInitObject(templatePath, nullptr);
    loadingObj = view;
    // A missing view does not stop the loader from being created below; it only makes the result
    // false.
    loadingUI = view ? view->GetComponentInChildren<LoadingUI>(true) : nullptr;

    engine::GameObject* loader = ResourceLoader::CreateAndInitObject(LOADER_TEMPLATE, nullptr);
    loading = loader ? loader->GetComponent<LoadingTools>() : nullptr;
    if (loader && !loading) loading = loader->AddComponent<LoadingTools>();
    return view && loading;
}

bool SceneTool::LoadSceneAsync(const std::string& sceneName) {
    if (!loading) {
        Outlog::Error("SceneTool: no loader; call ShowLoadingScene first");
        return false;
    }
    // The callback holds its own reference and checks it on each report, so progress is dropped
    // once the view is gone.
    engine::Ref<LoadingUI> ui = loadingUI;
    return loading->StartLoad(sceneName, [ui](float p) {
        if (LoadingUI* u = ui.get()) u->RefreshUI(p);
    });
}
