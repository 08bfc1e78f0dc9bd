#pragma once
// One camera pose of the lobby ship viewer. The viewer's list of them is
// authored in its scene; the viewer only asks whether a pose exists at an index.
#include "engine/Math.h"

struct ShipCameraSet {
    float ang = 0.f;
    float height = 0.f;
    float fov = 0.f;
    engine::Vector3 offset;
    template <class V> void Visit(V& v) { v("ang", ang); v("height", height); v("fov", fov); v("offset", offset); }
};
