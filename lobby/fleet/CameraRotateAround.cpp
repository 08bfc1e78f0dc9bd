#include "lobby/fleet/CameraRotateAround.h"

#include "engine/Registry.h"

void CameraRotateAround::Deserialize(const engine::Fields& f) {
    if (f.Has("targetCam")) f.GetRef("targetCam", targetCam);
}
