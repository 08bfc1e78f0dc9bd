#include "core/SmallComponents.h"

#include "core/Outlog.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

void DoNotDis::Start() { engine::SceneManager::DontDestroyOnLoad(&gameObject()); }

void UnloadBg::Start() {
    Outlog::Debug("UnloadBg keeps " + gameObject().name);
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
}

void RotKeep::Deserialize(const engine::Fields& f) { f.Read(*this); }

// After the frame's movement, so the reset is what the frame ends with.
void RotKeep::LateUpdate() {
    if (engine::Transform* t = rotTrans.get()) t->SetRotation(engine::Quaternion::identity());
}
