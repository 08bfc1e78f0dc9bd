/*
 * Turns a start and an end in the world into a burst of icons, each placed at random around the
 * start and handed to NSpringPos for its flight. The methods for the single rewards mostly pick a
 * template and go through ShowTemplate to Show; ShowPartRev edits its template first and calls
 * Show itself. The shared holder is made on demand, and without a UI root, camera or template
 * nothing flies.
 */
#include "ui/UIRevRes.h"

#include <cmath>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "ui/NSpringTween.h"
#include "ui/UISys.h"
#include "widgets/Atlas.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/Sprite.h"
#include "widgets/Texture.h"
#include "widgets/Widget.h"

void UIRevRes::GenerateRevRes() {
    // The Ref reads as empty once the holder is destroyed with its scene, so a live holder is kept
    // and a lost one replaced.
    if (instRevRes) return;
    engine::GameObject* root = UISys::SelectRoot(false);
    if (!root) {
        Outlog::Debug("Can't Find UI Root");
        return;
    }
    instRevRes = ResourceLoader::CreateAndInitObject(HOLDER, &root->transform());
}

void UIRevRes::Show(int num, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay,
                    const std::shared_ptr<const engine::Template>& inst, engine::GameObject* followObj) {
    if (num <= 0 || !inst) return;
    if (!instRevRes) GenerateRevRes();
    // Tested again because GenerateRevRes can return without having made a holder.
    if (!instRevRes) {
        Outlog::Debug("Can't generate RevRes");
        return;
    }
    engine::GameObject* root = UISys::SelectRoot(false);
    auto* cam = root ? root->GetComponentInChildren<engine::Camera>() : nullptr;
    if (!cam) return;
    const engine::Vector3 f = cam->WorldToScreenPoint(from);
    const engine::Vector3 g = cam->WorldToScreenPoint(to);
    // The radius follows the screen's width: ExpRad 300 on a screen 1280 wide gives 1280 / 1920 *
    // 300 = 200 pixels.
    const float r = ScatterPixels(ExpRad, widgets::Root::ScreenW());
    const engine::Vector3 d = cam->ScreenToWorldPoint({g.x, g.y, 0});
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i < num; ++i) {
        // A failure ends the burst here; icons made before it fly on.
        engine::GameObject* icon = ResourceLoader::InitGameObject(inst, &instRevRes->transform(), 0);
        if (!icon) return;
        // An angle and a distance, not x and y: angle 0 with distance 50 moves the point by 50 in
        // y only. Distances are drawn evenly from 0 to r, so icons lie denser near the middle.
        const float a = engine::Random::Range(-kPi, kPi);
        const float s = engine::Random::Range(0.0f, r);
        // The scatter is in screen pixels around the start's screen point.
        engine::Vector3 at = cam->ScreenToWorldPoint({f.x + std::sin(a) * s, f.y + std::cos(a) * s, 0});
        at.z = 0;
        icon->transform().SetPosition(at);
        // This component gets the start without the scatter, in world units.
        if (auto* rm = icon->GetComponent<UIRandomMove>()) rm->SetPos({from.x, from.y, 0});
        // radDelay scales a range: 0.1 gives each icon its own delay between 0.2 and 0.5, so they
        // leave one after another.
        const float delay = engine::Random::Range(2 * radDelay, 5 * radDelay);
        NSpringPos::TempBegin(icon, time, {d.x, d.y, 0}, delay, nullptr, TweenType::EaseIn, true, followObj);
    }
}

void UIRevRes::ShowTemplate(const char* path, int num, engine::Vector3 from, engine::Vector3 to, float ExpRad,
                            float time, float radDelay, engine::GameObject* followObj) {
    auto t = ResourceLoader::loadGameObject(path);
    if (!t) return;
    Show(num, from, to, ExpRad, time, radDelay, t, followObj);
}

void UIRevRes::ShowGoldRev(int n, engine::Vector3 from, engine::Vector3 to, float e, float t, float d) {
    ShowTemplate("OutsiderPrefab/GoldItem", n, from, to, e, t, d, nullptr);
}
void UIRevRes::ShowGemRev(int n, engine::Vector3 from, engine::Vector3 to, float e, float t, float d) {
    ShowTemplate("OutsiderPrefab/GemItem", n, from, to, e, t, d, nullptr);
}
void UIRevRes::ShowTrophiesRev(int n, engine::Vector3 from, engine::Vector3 to, float e, float t, float d) {
    ShowTemplate("OutsiderPrefab/TroItem", n, from, to, e, t, d, nullptr);
}
void UIRevRes::ShowDebirsRev(int n, engine::Vector3 from, engine::Vector3 to, float e, float t, float d) {
    ShowTemplate("OutsiderPrefab/DebirsItem", n, from, to, e, t, d, nullptr);
}
void UIRevRes::ShowLevelExp(engine::Vector3 from, engine::Vector3 to, float e, float t, float d) {
    // One icon whatever the amount, hence no count among the parameters.
    ShowTemplate("OutsiderPrefab/LevelExpItem", 1, from, to, e, t, d, nullptr);
}
void UIRevRes::ShowLivenessRev(int n, engine::Vector3 from, engine::Vector3 to, float e, float t, float d,
                               engine::GameObject* followObj) {
    // Of these methods only this one hands a followObj on to the tween.
    ShowTemplate("OutsiderPrefab/LivenessItem", n, from, to, e, t, d, followObj);
}
void UIRevRes::ShowKillRev(int n, engine::Vector3 from, engine::Vector3 to, float e, float t, float d) {
    ShowTemplate("OutsiderPrefab/KillItem", n, from, to, e, t, d, nullptr);
}
void UIRevRes::ShowHonorRev(int n, engine::Vector3 from, engine::Vector3 to, float e, float t, float d) {
    ShowTemplate("OutsiderPrefab/HonorItem", n, from, to, e, t, d, nullptr);
}
void UIRevRes::ShowPartRev(int n, int quality, engine::Vector3 from, engine::Vector3 to, float e, float t, float d) {
    auto tmpl = ResourceLoader::loadGameObject("OutsiderPrefab/PartItem");
    if (!tmpl) return;
    // The part's rarity is drawn on the template's first child: a copy of the
    // template with that sprite set flies.
    nlohmann::json doc = tmpl->json();
    // The shape is checked before indexing, so a template without children flies unchanged. With
    // quality 3 each Sprite component of the first child gets "part_logo_3".
    if (doc.contains("children") && doc["children"].is_array() && !doc["children"].empty()) {
        auto& comps = doc["children"][0]["components"];
        if (comps.is_array())
            for (auto& c : comps)
                if (c.value("type", "") == "Sprite") c["fields"]["spriteName"] = "part_logo_" + std::to_string(quality);
    }
    // Built from the edited copy; the loaded template is shared and keeps its own sprite.
    Show(n, from, to, e, t, d, engine::Template::FromJson(std::move(doc), tmpl->source()), nullptr);
}
