/*
 * Runs the loading visuals: a background scene load whose shown progress climbs in small steps, a
 * sprite fill for progress, and a ring of sprites with a running colour trail. StartLoad begins
 * the load and the Follow coroutine, which moves state from 0 to 1; Update makes the later moves
 * and reports the shown value. The ring depends only on frame time.
 */
#include "core/LoadingTools.h"

#include <algorithm>
#include <cmath>

#include "core/Outlog.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "widgets/Sprite.h"

// --- progress views --------------------------------------------------------------

void LoadingBattleGround::Start() {
    if (progressSprite) progressSprite->SetFillAmount(0.0f);
}

void LoadingBattleGround::RefreshUI(float p) {
    LoadingUI::RefreshUI(p);
    if (progressSprite) progressSprite->SetFillAmount(p);
}

void LoadingBattleGround::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- the generic loader ------------------------------------------------------------

bool LoadingTools::StartLoad(const std::string& name, std::function<void(float)> onProgress) {
    progressCallback = std::move(onProgress);
    sceneName = name;
    aop = engine::SceneManager::LoadSceneAsync(name);
    if (!aop) {
        Outlog::Error("LoadingTools: scene " + name + " cannot be loaded");
        state = -1;
        return false;
    }
    aop->allowSceneActivation = false;
    cacheLoading = 0.0f;
    tempTime = 0.0f;
    state = 0;
    // The loader itself must outlive the scene it replaces.
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    StartCoroutine(Follow(aop));
    return true;
}

engine::Routine LoadingTools::Follow(std::shared_ptr<engine::SceneLoadOperation> op) {
    while (!op->isDone() && op->progress() < 0.9f) co_await engine::NextFrame{};
    if (state == 0) state = 1;
}

void LoadingTools::ActiveScene() {
    if (aop) aop->allowSceneActivation = true;
}

void LoadingTools::Update() {
    switch (state) {
        case 0:
            // The shown value moves at most STEP a frame and never passes the real progress: at
            // 0.89 with 0.9 loaded it becomes 0.9, not 0.91.
            if (aop && cacheLoading < aop->progress()) cacheLoading = std::min(cacheLoading + STEP, aop->progress());
            break;
        case 1:
            // Paced by frames, not seconds: about six frames from 0.9, about fifty from 0.
            cacheLoading += STEP;
            if (cacheLoading > 1.0f) {
                cacheLoading = 1.0f;
                state = 2;
            }
            break;
        case 2:
            tempTime += engine::Time::deltaTime();
            if (tempTime >= HOLD_SECONDS) {
                ActiveScene();
                state = 3;
            }
            break;
        default:
            break;
    }
    // In the frame that activates the scene, state is already 3, so the last value reported is 1.
    if (state != 3 && progressCallback) progressCallback(cacheLoading);
}

// --- the spinner -----------------------------------------------------------------

engine::Color SpinnerGradient::Evaluate(float t) const {
    if (keys.empty()) return {1, 1, 1, 1};
    if (t <= keys.front().t) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.t - a.t;
            // With keys at 0 and 0.5, t = 0.25 gives u = 0.5, an even mix.
            const float u = span > 0 ? (t - a.t) / span : 1.0f;
            return {a.color.r + (b.color.r - a.color.r) * u, a.color.g + (b.color.g - a.color.g) * u,
                    a.color.b + (b.color.b - a.color.b) * u, a.color.a + (b.color.a - a.color.a) * u};
        }
    }
    return keys.back().color;
}

void LoadingPan::Start() {
    if (!pans.empty()) return;
    // The ring: the sprites of the direct children, in order.
    for (int i = 0; i < transform().childCount(); ++i)
        if (auto* s = transform().GetChild(i)->gameObject().GetComponent<widgets::Sprite>()) pans.emplace_back(s);
}

void LoadingPan::Update() { Step(engine::Time::deltaTime()); }

void LoadingPan::Step(float dt) {
    // The negated test also refuses a NaN rotTime; a non-finite dt would spoil rotCount for good.
    if (!(rotTime > 0.0f) || !std::isfinite(dt)) return;
    rotCount = std::fmod(rotCount + dt, rotTime);
    // fmod keeps the sign of its first operand, so a negative dt needs this shift back into range.
    if (rotCount < 0) rotCount += rotTime;
    const int count = static_cast<int>(pans.size());
    if (count == 0) return;
    int head = static_cast<int>(rotCount / rotTime * static_cast<float>(count));
    // With 8 sprites, rotTime 2 and rotCount 0.5, head is 2; the clamp covers rounding that would
    // give count.
    head = std::clamp(head, 0, count - 1);
    for (int i = 0; i < count; ++i) {
        // The head takes gradient position 0 and later passes walk backwards round the ring. With
        // rotDir false the index is mirrored, 2 of 8 becoming 5, so the trail runs the other way.
        const int at = rotDir ? head : count - head - 1;
        if (widgets::Sprite* s = pans[static_cast<std::size_t>(at)].get())
            s->color = rotGrad.Evaluate(static_cast<float>(i) / static_cast<float>(count));
        head = head - 1 < 0 ? count - 1 : head - 1;
    }
}

void LoadingPan::Deserialize(const engine::Fields& f) {
    f.Read(*this);
    // Evaluate takes the first key at or above t, so it needs ascending keys.
    std::sort(rotGrad.keys.begin(), rotGrad.keys.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
}
