#pragma once
// The UI camera: carries the camera that draws (and rays) the UI.
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "widgets/EventSystem.h"

namespace widgets {

// The layer the UI cameras draw: an object on it at the top of its tree is
// UI wherever it stands, never a part of the scene seen by the scene's camera.
constexpr int UI_LAYER = 5;

// The UI camera: carries the camera that draws (and rays) the UI. Its update
// runs the event system.
class UICamera : public engine::Component {
public:
    int eventReceiverMask = -1;
    engine::Camera* camera() const { return GetComponent<engine::Camera>(); }
    // The first enabled UI camera's camera.
    static engine::Camera* mainCamera();
    static UICamera* first();
    static engine::Ray ScreenPointToRay(Vector2 screen);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { EventSystem::Process(); }
    static const std::vector<UICamera*>& list();
};

}  // namespace widgets
