#pragma once
// The orbit camera of the lobby's 3D ship stage. The ship screens turn and
// zoom it and pick each ship's preset; until they are drawn it keeps what it
// is told (size, ship, animated mode, the turns and zooms asked for), and
// switches its camera on and off with the stage.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"

class CameraRotateAround : public engine::Component {
public:
    engine::Ref<engine::Camera> targetCam;
    engine::Vector2 size;
    int shipId = -1;
    bool animMode = true;
    engine::Vector2 turned;  // sum of the turns asked for
    float zoomed = 0;        // sum of the zooms asked for

    void Size(engine::Vector2 s) { size = s; }
    void ShipId(int id) { shipId = id; }
    void SwitchAnimMode(bool on) { animMode = on; }
    void Around(engine::Vector2 delta) { turned = turned + delta; }
    void Zoom(float d) { zoomed += d; }
    void Deserialize(const engine::Fields& f) override;
};
