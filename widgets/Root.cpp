#include "widgets/Root.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "widgets/EventSystem.h"
#include "widgets/FullScreen.h"

namespace widgets {

// --- Root --------------------------------------------------------------------

static std::vector<Root*>& RootList() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<Root*>();
    return v;
}
const std::vector<Root*>& Root::list() { return RootList(); }

int Root::ScreenW() { return std::max(1, engine::Screen::width()); }
int Root::ScreenH() { return std::max(1, engine::Screen::height()); }

int Root::activeHeight() const {
    const int h = ScreenH();
    const float aspect = static_cast<float>(ScreenW()) / static_cast<float>(h);
    if (scalingStyle == Scaling::Flexible) return std::clamp(h, minimumHeight, std::max(minimumHeight, maximumHeight));
    const float design = static_cast<float>(manualWidth) / static_cast<float>(std::max(1, manualHeight));
    if (fitWidth && fitHeight) {
        if (aspect < design) return static_cast<int>(std::lround(static_cast<float>(manualWidth) / aspect));
        return manualHeight;
    }
    if (fitWidth) return static_cast<int>(std::lround(static_cast<float>(manualWidth) / aspect));
    return manualHeight;
}

void Root::UpdateScale() {
    const float s = 2.0f / static_cast<float>(std::max(1, activeHeight()));
    // Set only on a change: a set is a move, and moves retake the touch areas.
    if (transform().localScale() != Vector3{s, s, s}) transform().SetLocalScale({s, s, s});
}

void Root::OnEnable() {
    RootList().push_back(this);
    UpdateScale();
    if (auto f = frameRule) f(*this);
}
void Root::OnDisable() { std::erase(RootList(), this); }

void Root::Update() {
    EventSystem::Process();
    UpdateScale();
    // The first root to see a new screen size tells the full-screen pictures.
    static int seenW = 0, seenH = 0;
    if (ScreenW() != seenW || ScreenH() != seenH) {
        const bool first = seenW == 0;
        seenW = ScreenW();
        seenH = ScreenH();
        if (!first) FullScreen::ScreenChanged();
    }
    if (auto f = frameRule) f(*this);
    if (onUpdate) onUpdate(*this);
}

Root* Root::Find(const GameObject* go) { return go ? go->GetComponentInParent<Root>() : nullptr; }

void Root::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
