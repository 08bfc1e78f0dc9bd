/*
 * Creates a pop-up from a template, records its opening and closing in StandInLog, and runs the
 * stored close action from the destroy hook. Open makes the object and hands it to Show. The
 * button and the back key both go to Close, which only asks for destruction, so OnDestroy is the
 * one place where a shown pop-up's action runs.
 */
#include "ui/StandInPop.h"

#include "core/ResourceLoader.h"
#include "core/StandInLog.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "ui/LocalizedLabel.h"

void StandInPop::Show(MasterControlBase* root, int level, const std::string& what, const std::string& text,
                      std::function<void()> close) {
    SetMasterControl(root, level);
    call = what;
    // "LimitPop::Show" has its "::" at 8, so popName is "LimitPop"; a text without "::" is kept
    // whole.
    popName = what.substr(0, what.find("::"));
    detail = text;
    onClose = std::move(close);
    StandInLog::Get().Add(call, detail);
    if (engine::Transform* t = transform().FindDeep("LabelName"))
        if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) l->SetText(popName);
    if (engine::Transform* b = transform().FindDeep("BtnClose")) {
        // The handler holds a Ref and tests it, so a click after the pop-up is gone does nothing.
        engine::Ref<StandInPop> self(this);
        BtnBindEvent(widgets::EventTrigger::Get(&b->gameObject()), [self] {
            if (self) self->Close();
        }, "ClickBtn");
    }
    PopAnimation();
}

void StandInPop::Close() { engine::Destroy(&gameObject()); }

void StandInPop::OnDestroy() {
    StandInLog::Get().Add(popName + "::Close");
    if (onClose) {
        // Emptied before the call, so an action that leads back here cannot run twice.
        auto f = std::move(onClose);
        onClose = nullptr;
        f();
    }
}

StandInPop* StandInPop::Open(const std::string& path, engine::Transform* parent, MasterControlBase* root, int level,
                             const std::string& call, const std::string& detail, std::function<void()> onClose) {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(path, parent);
    StandInPop* pop = go ? go->GetComponent<StandInPop>() : nullptr;
    if (!pop) {
        if (go) engine::DestroyImmediate(go);
        if (onClose) onClose();
        return nullptr;
    }
    pop->Show(root, level, call, detail, std::move(onClose));
    return pop;
}

StandInPop* StandInPop::Find(const std::string& name) {
    StandInPop* found = nullptr;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* s = engine::SceneManager::GetSceneAt(i);
        if (!s) continue;
        for (engine::GameObject* root : s->GetRootGameObjects())
            for (StandInPop* p : root->GetComponentsInChildren<StandInPop>())
                if (p->popName == name && !p->gameObject().destroyPending()) found = p;
    }
    return found;
}
