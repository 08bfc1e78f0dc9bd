/*
 * Moves an object toward a target by a share of the remaining distance per frame, then snaps to it
 * and switches itself off.
 */
#include "widgets/SpringPosition.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/ScrollView.h"

namespace widgets {

SpringPosition* SpringPosition::Begin(GameObject* go, Vector3 pos, float strength) {
    if (!go) return nullptr;
    auto* sp = go->GetComponent<SpringPosition>();
    if (!sp) sp = go->AddComponent<SpringPosition>();
    sp->target = pos;
    sp->strength = strength;
    // Drops the callback of an earlier move, so set onFinished after Begin, not before.
    sp->onFinished = nullptr;
    sp->threshold_ = 0;
    sp->SetEnabled(true);
    return sp;
}

void SpringPosition::Update() {
    const float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    engine::Transform& t = transform();
    const Vector3 pos = worldSpace ? t.position() : t.localPosition();
    // Zero means not measured yet. A start 100 away gives 10000 * 1e-5 = 0.1, so the move ends
    // within about 0.32 of the target.
    if (threshold_ == 0) threshold_ = std::max(1e-8f, (target - pos).sqrMagnitude() * 1e-5f);
    const float k = 1.0f - std::exp(-strength * dt);
    Vector3 next = pos + (target - pos) * k;
    bool done = (target - next).sqrMagnitude() <= threshold_;
    if (done) next = target;
    if (worldSpace) t.SetPosition(next);
    // A scroll view's content moves as its drags move it: the clip stays where it is.
    else if (auto* view = GetComponent<ScrollView>()) view->MoveRelative(next - pos);
    else t.SetLocalPosition(next);
    if (done) {
        // Off before the callback, so that a callback may Begin a new move.
        SetEnabled(false);
        if (auto f = onFinished) f();
    }
}

}  // namespace widgets
