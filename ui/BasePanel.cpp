/*
 * Gives panel buttons their press look, sound and action, and adds helpers for a guide arrow,
 * camera gestures, number text, greying and fading. Each button binder first calls Settle, then
 * captures the resting look, then passes press and restore closures to BindPressRelease or
 * BindItem. Pressing and Restoring wrap those closures so that a shared map, Held, knows which
 * buttons currently show a press look. Callbacks hold engine::Ref and test it, because a panel,
 * button or sprite can be gone by the time they run.
 */
#include "ui/BasePanel.h"

#include <cmath>
#include <map>
#include <memory>

#include "core/ResourceLoader.h"
#include "engine/Transform.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/EventSystem.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

using widgets::EventSystem;
using widgets::EventTrigger;

// --- guide arrow -----------------------------------------------------------------

void BasePanel::ShowItemGuide(engine::Transform* button, engine::Vector3 offset, bool isReset) {
    if (!button) return;
    // An arrow that DisableItemGuide switched off is switched on again and moved to the new
    // button, not created anew.
    if (itemGuide && !isReset) {
        itemGuide->gameObject().SetActive(true);
        itemGuide->SetParent(button, false);
        itemGuide->SetLocalPosition(offset);
        return;
    }
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(ITEM_GUIDE, button);
    if (!go) return;
    go->transform().SetLocalScale({1, 1, 1});
    go->transform().SetLocalPosition(offset);
    itemGuide = &go->transform();
}

void BasePanel::DisableItemGuide() {
    if (itemGuide) itemGuide->gameObject().SetActive(false);
}

// Unlike DisableItemGuide this destroys the arrow, so the next ShowItemGuide has to create one.
void BasePanel::HideItemGuide() {
    if (itemGuide) engine::Destroy(&itemGuide->gameObject());
    itemGuide.reset();
}

// --- binders -----------------------------------------------------------------------

namespace {
// Fires the action once per press, only while the touch is over the button.
void FireOnce(const std::shared_ptr<bool>& notUse, engine::GameObject* btn, const std::function<void()>& action) {
    // The flag is true while the current press has not been used. Release and drag end both come
    // here, so whichever fires first uses the press up and the other does nothing.
    if (!action || EventSystem::hoveredObject.get() != btn || !*notUse) return;
    *notUse = false;
    action();
}

widgets::Sprite* SpriteOf(EventTrigger* t) { return t ? t->GetComponent<widgets::Sprite>() : nullptr; }

// A screen refreshed under a finger binds its buttons again mid-press: the
// held face goes first, so the new binding reads the button's resting look.
// Each held button's undoing, by trigger, while its press look shows.
struct HeldLook {
    engine::Ref<EventTrigger> trigger;
    std::function<void()> undo;
};
std::map<const EventTrigger*, HeldLook>& Held() {
    // The map is never destroyed, so it stays usable while other statics are torn down at exit.
    static auto& held = *new std::map<const EventTrigger*, HeldLook>();
    return held;
}

void Settle(EventTrigger* btn) {
    auto it = Held().find(btn);
    if (it == Held().end()) return;
    // The entry leaves the map before its undo runs, so the same look is not undone twice. A null
    // btn finds nothing, since Pressing stores only live triggers.
    HeldLook h = std::move(it->second);
    Held().erase(it);
    // A trigger gone while held leaves its address to a new one: not its look.
    if (h.trigger.get() == btn && h.undo) h.undo();
}

std::function<void()> Pressing(EventTrigger* btn, std::function<void()> pressLook, std::function<void()> restoreLook) {
    // A button without a press look never enters Held, so Settle has nothing to undo for it.
    if (!pressLook) return nullptr;
    engine::Ref<EventTrigger> trig(btn);
    return [trig, pressLook, restoreLook] {
        pressLook();
        // Buttons destroyed while held never reach their release, so their entries are swept out
        // on the next press of another button.
        std::erase_if(Held(), [](const auto& e) { return !e.second.trigger; });
        if (EventTrigger* t = trig.get()) Held()[t] = HeldLook{trig, restoreLook};
    };
}
std::function<void()> Restoring(EventTrigger* btn, std::function<void()> restoreLook) {
    if (!restoreLook) return nullptr;
    // The plain pointer serves only as a map key and is never dereferenced, so the trigger may
    // already be gone when this runs.
    const EventTrigger* key = btn;
    return [key, restoreLook] {
        Held().erase(key);
        restoreLook();
    };
}

// Binds press, release and drag end of the three press-and-release binders.
void BindPressRelease(EventTrigger* btn, std::function<void()> action, const std::string& effect,
                      std::function<void()> pressLook, std::function<void()> restoreLook) {
    if (!btn) return;
    // Binding again replaces the earlier handlers, so one press cannot run two actions. Other
    // code's handlers on these lists are lost too and must be added after the binder has run.
    for (auto* l : {&btn->onPress, &btn->onRelease, &btn->onDragEnd, &btn->onDragStart, &btn->onDragOut, &btn->onClick,
                    &btn->onScrollTaken})
        l->clear();
    // The closures below share this one flag; a bool captured by value would give each its own
    // copy, and a scroll could not cancel the release.
    auto notUse = std::make_shared<bool>(true);
    engine::Ref<engine::GameObject> go(&btn->gameObject());
    // Pressing must receive the plain restoreLook, before the next line wraps it, because Settle
    // does its own erasing from Held.
    pressLook = Pressing(btn, std::move(pressLook), restoreLook);
    restoreLook = Restoring(btn, std::move(restoreLook));
    btn->onPress.push_back([notUse, effect, pressLook] {
        UIServices::PlayOE(effect);
        if (pressLook) pressLook();
        *notUse = true;
    });
    auto release = [notUse, go, action, restoreLook] {
        // The look goes back before the action runs, so an action that binds this button again
        // captures its resting look.
        if (restoreLook) restoreLook();
        FireOnce(notUse, go.get(), action);
    };
    btn->onRelease.push_back(release);
    btn->onDragEnd.push_back(release);
    // A drag started on it scrolls the list it lies in: the release fires nothing.
    btn->onScrollTaken.push_back([notUse, restoreLook] {
        *notUse = false;
        if (restoreLook) restoreLook();
    });
}
}  // namespace

void BasePanel::BtnBindEvent(EventTrigger* btn, Action action, const std::string& effectName) {
    Settle(btn);
    if (!btn) return;
    engine::Ref<engine::GameObject> go(&btn->gameObject());
    // The resting scale is taken to be 1: a button laid out at another scale ends at 1 after its
    // first release.
    BindPressRelease(
        btn, std::move(action), effectName,
        [go] { if (go) go->transform().SetLocalScale({0.95f, 0.95f, 1}); },
        [go] { if (go) go->transform().SetLocalScale({1, 1, 1}); });
}

void BasePanel::BtnBindChangeEvent(EventTrigger* btn, Action action, const std::string& effectName, bool, const std::string&) {
    Settle(btn);
    widgets::Sprite* s = SpriteOf(btn);
    engine::Ref<widgets::Sprite> sprite(s);
    // The name is captured now and written back at each release, so code that changes the sprite's
    // name must bind again or the old name returns.
    const std::string bound = s ? s->spriteName : std::string();
    BindPressRelease(btn, std::move(action), effectName, nullptr, [sprite, bound] {
        if (sprite) sprite->spriteName = bound;
    });
}

void BasePanel::BtnBindChangeEvent(EventTrigger* btn, engine::Color pressColour, Action action, const std::string& effectName) {
    Settle(btn);
    widgets::Sprite* s = SpriteOf(btn);
    engine::Ref<widgets::Sprite> sprite(s);
    // Example: a white button turns grey when pressed and is bound again while held. Settle has
    // already put white back, so white is captured here and not grey.
    const engine::Color bound = s ? s->color : engine::Color{};
    BindPressRelease(
        btn, std::move(action), effectName, [sprite, pressColour] { if (sprite) sprite->color = pressColour; },
        [sprite, bound] { if (sprite) sprite->color = bound; });
}

namespace {
void BindItem(EventTrigger* btn, std::function<void()> action, const std::string& effect, std::function<void()> pressLook,
              std::function<void()> restoreLook, bool soundAlways) {
    if (!btn) return;
    for (auto* l : {&btn->onPress, &btn->onRelease, &btn->onDragOut, &btn->onDragStart, &btn->onClick}) l->clear();
    pressLook = Pressing(btn, std::move(pressLook), restoreLook);
    restoreLook = Restoring(btn, std::move(restoreLook));
    if (pressLook) btn->onPress.push_back(pressLook);
    if (restoreLook) {
        btn->onRelease.push_back(restoreLook);
        // Dragging ends the press look at once. The release may restore it a second time, which is
        // harmless: the key is already gone from Held and the same value is written.
        btn->onDragStart.push_back(restoreLook);
    }
    btn->onClick.push_back([action, effect, soundAlways] {
        // With soundAlways false an empty effect name is silent; with true the name goes to PlayOE
        // even when empty.
        if (soundAlways || !effect.empty()) UIServices::PlayOE(effect);
        if (action) action();
    });
}
}  // namespace

void BasePanel::BtnBindScrollItemEvent(EventTrigger* btn, engine::Color pressColour, Action action, const std::string& effectName) {
    Settle(btn);
    widgets::Sprite* s = SpriteOf(btn);
    engine::Ref<widgets::Sprite> sprite(s);
    const engine::Color bound = s ? s->color : engine::Color{};
    // A colour with all four parts zero means no tint: both closures then leave the sprite alone.
    // Opaque black, with alpha 1, still tints.
    const bool clear = pressColour == engine::Color{0, 0, 0, 0};
    BindItem(
        btn, std::move(action), effectName,
        [sprite, pressColour, clear] { if (sprite && !clear) sprite->color = pressColour; },
        [sprite, bound, clear] { if (sprite && !clear) sprite->color = bound; }, false);
}

void BasePanel::BtnBindScrollItemEvent(EventTrigger* btn, Action action, const std::string& effectName, const std::string& change) {
    Settle(btn);
    widgets::Sprite* s = SpriteOf(btn);
    engine::Ref<widgets::Sprite> sprite(s);
    const std::string bound = s ? s->spriteName : std::string();
    std::string pressed = bound;
    if (change == "_p") {
        // Each "_n" is replaced, not just the last: "btn_n" gives "btn_p", and "tab_new_n" gives
        // "tab_pew_p". Any other change text is appended, so "icon" with "_on" gives "icon_on".
        for (std::size_t at = pressed.find("_n"); at != std::string::npos; at = pressed.find("_n", at + 2))
            pressed.replace(at, 2, "_p");
    } else {
        pressed += change;
    }
    BindItem(
        btn, std::move(action), effectName, [sprite, pressed] { if (sprite) sprite->spriteName = pressed; },
        [sprite, bound] { if (sprite) sprite->spriteName = bound; }, true);
}

void BasePanel::BtnBindScrollItemEvent(EventTrigger* btn, engine::GameObject* spriteSelect, Action action,
                                       const std::string& effectName) {
    Settle(btn);
    engine::Ref<engine::GameObject> sel(spriteSelect);
    // Release hides the marker whatever its state was before the press. With a null spriteSelect
    // only the sound and action remain.
    BindItem(
        btn, std::move(action), effectName, [sel] { if (sel) sel->SetActive(true); },
        [sel] { if (sel) sel->SetActive(false); }, true);
}

// --- ship camera gestures ----------------------------------------------------------

void BasePanel::WidgetBindAroundView(EventTrigger* area, MasterControlBase* root) {
    // Handlers are added without clearing, so bind an area once: a second call would turn the
    // camera twice per drag. Binders that clear onPress must run before this one.
    if (!area) return;
    engine::Ref<BasePanel> self(this);
    engine::Ref<MasterControlBase> mc(root);
    auto twoDistance = [] {
        const auto* a = EventSystem::GetTouch(0);
        const auto* b = EventSystem::GetTouch(1);
        // With fewer than two touches the distance is 0.
        return (a && b) ? engine::Vector2::Distance(a->pos, b->pos) : 0.0f;
    };
    area->onPress.push_back([self, twoDistance] {
        BasePanel* p = self.get();
        if (!p) return;
        const int n = EventSystem::touchCount();
        if (!p->multiTouch && n > 1) {
            p->multiTouch = true;
            // The distance at the second finger's press is the starting point, so the first drag
            // reports only the movement since then.
            p->touchDistance = twoDistance();
        } else if (p->multiTouch && n <= 1) {
            p->multiTouch = false;
            p->touchDistance = 0;
        }
    });
    engine::Ref<EventTrigger> trig(area);
    area->onDrag.push_back([self, mc, trig, twoDistance] {
        BasePanel* p = self.get();
        MasterControlBase* m = mc.get();
        if (!p) return;
        const int n = EventSystem::touchCount();
        if (!p->multiTouch) {
            if (m && m->cameraAround && trig) m->cameraAround(trig->lastDelta);
        } else if (n > 1) {
            const float d = twoDistance();
            // Zoom gets the change since the last event: distances 100, 130, 120 give 30, then
            // -10. Storing the distance even without a control keeps the next difference small.
            if (m && m->cameraZoom) m->cameraZoom(d - p->touchDistance);
            p->touchDistance = d;
        } else {
            // One finger was lifted during the pinch. This event only ends the pinch; turning the
            // camera resumes with the next drag.
            p->multiTouch = false;
            p->touchDistance = 0;
        }
    });
}

// --- numbers, warnings, greyed controls ---------------------------------------------

std::string BasePanel::AutoAddComma(int num) {
    std::string digits = std::to_string(num);
    std::string sign;
    // The sign is set aside so it is not counted as a digit; otherwise -123 would become "-,123".
    // Working on text also avoids negating the smallest int, which would overflow.
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where a multiple of three digits remains. For 1234567 that is at i = 1
        // with six left and i = 4 with three left, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return sign + out;
}

void BasePanel::DealNotEnough(LocalizedLabel* label, int num, int) {
    if (label) label->SetText(AutoAddComma(num));
}

void BasePanel::ShowLabelWarn(const std::string& key, const std::vector<std::string>& args) {
    // Without a masterControl the tip is requested with a null parent.
    engine::Transform* parent = masterControl ? &masterControl->transform() : nullptr;
    if (UIServices::showWarnTip) UIServices::showWarnTip(parent, key, args);
}

static void Grey(engine::Transform* t, bool on, bool gradient) {
    if (!t) return;
    const std::string& n = t->gameObject().name;
    // Returning here also skips the children, so everything below a node with one of these names
    // keeps its look.
    if (n == "SpriteMark" || n == "ShowWarn") return;
    if (auto* s = t->gameObject().GetComponent<widgets::Sprite>()) s->isGrey = on;
    if (auto* l = t->gameObject().GetComponent<widgets::Label>()) {
        const engine::Color c = on ? BasePanel::DISABLE_GRAY_COLOR : BasePanel::ENABLED_COLOR;
        // Alpha is kept, so a faded label stays faded. Restoring writes ENABLED_COLOR, not the
        // colour the label had before it was greyed.
        l->color = {c.r, c.g, c.b, l->color.a};
        if (gradient) l->applyGradient = !on;
    }
    for (int i = 0; i < t->childCount(); ++i) Grey(t->GetChild(i), on, gradient);
}

// The flag decides whether label gradients are touched at all: when true they go off here and on
// in RestoreSprite.
void BasePanel::DisableSprite(engine::Transform* t, bool closeGradient) { Grey(t, true, closeGradient); }
void BasePanel::RestoreSprite(engine::Transform* t, bool openGradient) { Grey(t, false, openGradient); }

void BasePanel::ShowAndHideSelf(engine::GameObject* go) {
    auto* rect = go ? go->GetComponent<widgets::UIRect>() : nullptr;
    if (!rect) return;
    // Anything below full alpha counts as hidden, so a call during a fade-out at 0.4 turns it back
    // into a fade-in.
    const bool in = rect->alpha() < 1.0f;
    auto* t = widgets::TweenAlpha::Begin(go, 0.3f, in ? 1.0f : 0.0f);
    t->method = in ? widgets::TweenMethod::EaseIn : widgets::TweenMethod::EaseOut;
    engine::Ref<widgets::TweenAlpha> tween(t);
    t->SetOnFinished([tween] {
        // Only the tween component is destroyed; the object itself stays active, even at alpha 0.
        if (tween) engine::Destroy(tween.get());
    });
}
