#include "lobby/legion/feed/N_BaseBox.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

void N_BaseBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

void N_BaseBox::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    rawData = std::move(msg);
    remove = std::move(onRemove);
}

int N_BaseBox::GetBoxHeight() const {
    widgets::Sprite* s = box.get();
    return s ? s->height : 0;
}

void N_BaseBox::FixedUpdate() {
    N_FixedUpdate();
    if (!rawData || !rawData->destory) return;
    // Out of the feed's table at once, so its child count and last card are
    // right within this step.
    std::function<void()> done = std::move(remove);
    remove = nullptr;
    gameObject().transform().SetParent(nullptr);
    engine::DestroyImmediate(&gameObject());
    if (done) done();
}
