/*
 * Runs two interface effects as coroutines: a caption that rolls in and out by its panel's clip
 * offset, and an endless fade between three pictures. The caption's active flag is its state: Show
 * works only while the object is inactive, and RollIn deactivates it when done. Show fills the
 * label before placing the box, since the placing reads the label's height. Each coroutine is
 * started right after StopAllCoroutines, so no two of them work on the same offset or pictures.
 */
#include "ui/CaptionPop.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Registry.h"
#include "ui/LocalizedLabel.h"
#include "ui/NSpringTween.h"

void CaptionPop::Deserialize(const engine::Fields& f) {
    f.GetRef("spriteCaption", spriteCaption);
    f.GetRef("labelCaption", labelCaption);
}

void CaptionPop::Awake() { gameObject().SetActive(false); }

float CaptionPop::ClipY() const {
    widgets::Panel* p = Clip();
    return p ? p->clipOffset.y : HIDDEN;
}

void CaptionPop::Show(float pos_x, float pos_y, float pos_z, const std::string& caption) {
    if (gameObject().activeSelf()) return;
    gameObject().SetActive(true);
    if (auto* l = dynamic_cast<LocalizedLabel*>(labelCaption.get())) l->SetText(caption);
    else if (labelCaption) labelCaption->SetTextRaw(caption);
    SetCaptionPos(pos_x, pos_y, pos_z);
    StopAllCoroutines();
    StartCoroutine(RollOut());
}

void CaptionPop::SetCaptionPos(float pos_x, float pos_y, float) {
    engine::Transform& t = transform();
    t.SetPosition({0, pos_y, 0});
    // pos_y is a world height; the 170 down is then taken in local units.
    t.SetLocalPosition(t.localPosition() + engine::Vector3{0, -170, 0});
    if (!spriteCaption) return;
    engine::Transform& box = spriteCaption->transform();
    box.SetPosition({pos_x, 0, 0});
    box.SetLocalPosition({box.localPosition().x, 0, 0});
    // The box grows downward with the text (150 pixels is its authored height).
    const float h = labelCaption ? static_cast<float>(labelCaption->height) : 150.0f;
    // Half the extra height: a label 250 high moves the box 50 down, one of 150 leaves it in
    // place.
    box.SetLocalPosition(box.localPosition() + engine::Vector3{0, -(h - 150) * 0.5f, 0});
    const engine::Vector3 at = box.localPosition();
    // Clamped last and in local units, whatever world x was given: a local 700 becomes 680.
    box.SetLocalPosition({std::clamp(at.x, -LIMIT_X, LIMIT_X), at.y, 0});
}

engine::Routine CaptionPop::RollOut() {
    widgets::Panel* p = Clip();
    if (!p) co_return;
    p->clipOffset = {0, HIDDEN};
    // The panel is fetched anew after each wait, as it may be gone by then; from 800 the roll
    // takes eight steps.
    while ((p = Clip()) && p->clipOffset.y > 0) {
        p->clipOffset.y -= STEP;
        co_await engine::WaitForEndOfFrame{};
    }
}

engine::Routine CaptionPop::RollIn() {
    widgets::Panel* p = nullptr;
    // Starts from the present offset, so a tap during the roll-out turns it back from there: at
    // 300 five steps remain.
    while ((p = Clip()) && p->clipOffset.y < HIDDEN) {
        p->clipOffset.y += STEP;
        co_await engine::WaitForEndOfFrame{};
    }
    gameObject().SetActive(false);
}

void CaptionPop::Update() {
    const bool tapped = engine::Input::GetMouseButtonDown(0) ||
                        (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
    if (tapped && gameObject().activeSelf()) Hide();
}

void CaptionPop::Hide() {
    StopAllCoroutines();
    StartCoroutine(RollIn());
}

// --- the background cross-fade -----------------------------------------------------------

engine::GameObject* BackgroundCrossFade::Picture(int child) const {
    engine::Transform* t = bg ? bg->transform().GetChild(child) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void BackgroundCrossFade::Start() {
    bg = &gameObject();
    Restart();
}

// Hiding the object stops the loop and Start does not come again: without a
// new start the pictures would stop where the last fades left them.
void BackgroundCrossFade::OnEnable() {
    // Until Start has set bg there are no pictures to restart.
    if (bg) Restart();
}

void BackgroundCrossFade::Restart() {
    // Switching the component alone off and on keeps its loop running: one loop only.
    StopAllCoroutines();
    for (int i = 0; i < 3; ++i)
        if (engine::GameObject* g = Picture(i)) {
            if (auto* t = g->GetComponent<NSpringAlpha>()) t->isPlay = false;
            if (auto* w = g->GetComponent<widgets::Widget>()) w->SetAlpha(0);
        }
    StartCoroutine(Loop());
}

engine::Routine BackgroundCrossFade::Loop() {
    // The first picture is child 2, the second child 1, the third child 0.
    auto fade = [this](int child, float time, float to) {
        if (engine::GameObject* g = Picture(child)) NSpringAlpha::Begin(g, time, to, TweenType::EaseIn);
    };
    fade(2, 1.3f, 1);
    co_await engine::WaitForSeconds(0.7f);
    // One round takes 0.5 + 0.5 + 0.7 = 1.7 seconds and ends as the opening did, with child 2
    // given 0.7 seconds of its 1.3 second fade-in before its fade-out begins.
    while (true) {
        fade(2, 0.5f, 0);
        fade(1, 0.5f, 1);
        co_await engine::WaitForSeconds(0.5f);
        fade(0, 0.5f, 1);
        fade(1, 0.5f, 0);
        co_await engine::WaitForSeconds(0.5f);
        fade(0, 0.3f, 0);
        fade(2, 1.3f, 1);
        co_await engine::WaitForSeconds(0.7f);
    }
}
