/*
 * Helpers that accept missing widgets and objects: a null does nothing or yields null, false or 0.
 * SetKey and SetText settle whether a localized label is translated or shown literally.
 * HudAnimation keeps a clock: OnEnable or Play starts it, Update advances it and hands the names
 * of due cues to onCue, and it stops at its length.
 */
#include "battle/hud/HudCommon.h"

#include <algorithm>
#include <cmath>

#include "battle/view/ViewCommon.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/LocalizedLabel.h"
#include "ui/NSpringTween.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/UIServices.h"

namespace hud {

// SetActive is called only on a change, so showing what is already on does not run OnEnable again;
// Restart does that.
void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }

void SetAlpha(engine::GameObject* go, float a) {
    if (!go) return;
    if (auto* r = go->GetComponent<widgets::UIRect>()) r->SetAlpha(a);
}

float Alpha(const engine::GameObject* go) {
    auto* r = go ? go->GetComponent<widgets::UIRect>() : nullptr;
    return r ? r->alpha() : 0.0f;
}

void SetKey(widgets::Label* l, const std::string& key, const std::vector<std::string>& args) {
    if (!l) return;
    if (auto* ll = dynamic_cast<LocalizedLabel*>(l)) {
        ll->mLocalization = true;
        if (args.empty()) ll->SetText(key);
        else ll->SetText(key, args);
        return;
    }
    // A plain label gets the translation of this moment; the key is not kept for a later language
    // change.
    const std::string t = UIServices::Translate(key);
    l->SetTextRaw(args.empty() ? t : UIServices::Format(t, args));
}

void SetText(widgets::Label* l, const std::string& text) {
    if (!l) return;
    if (auto* ll = dynamic_cast<LocalizedLabel*>(l)) {
        // Shown as it stands, also after a language change.
        ll->mLocalization = false;
        ll->SetText(text);
        return;
    }
    l->SetTextRaw(text);
}

void SetSprite(widgets::Sprite* s, const std::string& name) {
    if (s) s->spriteName = name;
}

engine::GameObject* Child(engine::GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    auto* t = parent->transform().FindDeep(name);
    return t ? &t->gameObject() : nullptr;
}

engine::GameObject* DirectChild(engine::GameObject* parent, std::string_view name) {
    // Find also takes paths such as "power/inside", so a slash is refused: it would reach below
    // the direct children.
    if (!parent || name.empty() || name.find('/') != std::string_view::npos) return nullptr;
    auto* t = parent->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

void Restart(engine::GameObject* go) {
    if (!go) return;
    go->SetActive(false);
    go->SetActive(true);
}

int ProfileWins() {
    auto pd = PlayerSession::Profile();
    if (!pd || !pd->statistic.is_object()) return 0;
    const auto it = pd->statistic.find("win");
    if (it == pd->statistic.end() || !it->is_number()) return 0;
    const double w = it->get<double>();
    // Checked before the cast, because converting a double outside int's range is undefined. 2.7
    // gives 2, and negative values give 0.
    if (!std::isfinite(w) || w <= 0) return 0;
    return w >= 1e9 ? 1000000000 : static_cast<int>(w);
}

void RevealPrompt(engine::Component& runner, engine::GameObject* item, engine::GameObject* frame) {
    engine::GameObject* circle = Child(item, "SpriteCircle");
    engine::GameObject* lineV = Child(item, "SpriteLineV");
    engine::GameObject* lineH = Child(item, "SpriteLineH");
    // The starting poses come first; without them a prompt revealed before would already stand at
    // full scale.
    if (frame) frame->transform().SetLocalScale({1, 0, 1});
    if (circle) circle->transform().SetLocalScale({3, 3, 1});
    if (lineV) lineV->transform().SetLocalScale({0, 1, 1});
    SetAlpha(lineH, 0.0f);
    if (circle) NSpringScale::Begin(circle, 0.3f, {1, 1, 1}, TweenType::EaseIn);
    if (lineV) NSpringScale::Begin(lineV, 0.3f, {1, 1, 1}, 0.2f, TweenType::EaseIn);
    // Held as Refs because the objects may be destroyed in the half second before the call; get()
    // then gives null, which is checked.
    engine::Ref<engine::GameObject> h(lineH), f(frame);
    runner.Invoke(
        [h, f] {
            SetAlpha(h.get(), 1.0f);
            if (auto* fr = f.get()) NSpringScale::Begin(fr, 0.3f, {1, 1, 1}, TweenType::EaseInOut);
        },
        0.5f);
}

// A bracket that starts no code is left alone. Escape the inserted text before adding markup
// around it, or the added codes are broken up too.
std::string EscapeMarkup(const std::string& text) {
    static const std::string kZeroWidth = "\xE2\x80\x8B";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // A zero-width space after the bracket: no code starts here any more.
        if (text[i] == '[' && widgets::Label::CodeLength(text, i) > 0) out += kZeroWidth;
    }
    return out;
}

void PlaySE(const std::string& name, float delay) { ViewAudio::PlaySE(name, nullptr, delay, false, 1.0f, ""); }

}  // namespace hud

// Also restarts a running animation, and cues that already fired will fire again.
void HudAnimation::Play() {
    playing_ = true;
    time_ = 0.0f;
    nextCue_ = 0;
}

void HudAnimation::Rewind() {
    playing_ = false;
    time_ = 0.0f;
    nextCue_ = 0;
}

void HudAnimation::OnEnable() {
    if (playAutomatically) Play();
}

void HudAnimation::Update() {
    if (!playing_) return;
    time_ += engine::Time::deltaTime() * speed;
    // Cues fire in time order; a cue may stop the animation.
    while (playing_ && nextCue_ < cues.size() && cues[nextCue_].time <= time_) {
        // The name is copied and the index moved on before the call, since the handler may call
        // Play or Rewind, which set the index to 0.
        const std::string name = cues[nextCue_++].name;
        if (onCue) onCue(name);
    }
    // Tested after the cues, so a cue placed exactly at length still fires.
    if (playing_ && time_ >= length) playing_ = false;
}

void HudAnimation::Deserialize(const engine::Fields& f) {
    f.Get("length", length);
    f.Get("playAutomatically", playAutomatically);
    f.Get("speed", speed);
    if (f.Has("cues") && f.json()["cues"].is_array()) {
        for (const auto& c : f.json()["cues"]) {
            if (!c.is_object()) continue;
            Cue cue;
            cue.time = c.value("time", 0.0f);
            cue.name = c.value("name", std::string());
            cues.push_back(cue);
        }
        // Update stops at the first cue not yet due, so the list must be in time order; cues with
        // equal times keep their authored order.
        std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.time < b.time; });
    }
}
