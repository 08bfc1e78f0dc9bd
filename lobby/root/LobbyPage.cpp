/*
 * Moves lobby objects with the toolkit's position tween, one tween to an object at a time, and
 * ends a bar's slide exactly at its goal.
 */
#include "lobby/root/LobbyPage.h"

#include "engine/Registry.h"

void MoveTo(engine::GameObject* go, engine::Vector3 to, float seconds, widgets::TweenMethod method,
            std::function<void()> done) {
    if (!go) return;
    // Removed at once, so the old tween is gone before Begin puts the new one on.
    if (auto* old = go->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(old);
    auto* t = widgets::TweenPosition::Begin(go, seconds, to);
    t->method = method;
    t->ignoreTimeScale = false;
    if (done) t->SetOnFinished(std::move(done));
}

engine::Routine SlideBarIn(engine::Ref<engine::GameObject> item, engine::Vector3 end) {
    co_await engine::WaitForSeconds(0.2f);
    if (item) MoveTo(item.get(), end, 0.3f, widgets::TweenMethod::EaseIn);
    co_await engine::WaitForSeconds(0.5f);
    // The item can be destroyed during either wait, so it is tested again after each.
    if (!item) co_return;
    item->transform().SetLocalPosition(end);
    if (auto* t = item->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(t);
}
