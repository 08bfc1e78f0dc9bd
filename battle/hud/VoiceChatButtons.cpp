/*
 * Shows two saved voice switches as button pictures and changes them on a press. The saved store
 * is the single source of truth: pictures and server reports are both read back from it, so a
 * switch has to be saved before either is refreshed. Delayed and button callbacks hold a reference
 * to the component and check it again when they run, because it may be gone by then.
 */
#include "battle/hud/VoiceChatButtons.h"

#include "battle/hud/HudCommon.h"
#include "battle/protocol/ReadyGameData.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Registry.h"
#include "engine/GameObject.h"
#include "platform/VoiceChatSystem.h"
#include "ui/BasePanel.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace {
// Null when the button is unset or carries no sprite.
widgets::Sprite* SpriteOf(const engine::Ref<widgets::EventTrigger>& b) {
    auto* t = b.get();
    return t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr;
}
}  // namespace

void VoiceChatButtons::Deserialize(const engine::Fields& f) {
    f.GetRef("btnHear", btnHear);
    f.GetRef("btnSpeak", btnSpeak);
}

void VoiceChatButtons::Start() {
    InitUI();
    BindBtnEvent();
}

bool VoiceChatButtons::CheckCanShowUI() { return VoiceChatSwitches::CheckCanShowUI(); }

void VoiceChatButtons::ShowSwitches() {
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    hud::SetSprite(SpriteOf(btnHear), store.LoadVoiceChatHear() ? BTN_HEAR_ENABLED : BTN_HEAR_DISABLE);
    hud::SetSprite(SpriteOf(btnSpeak), store.LoadVoiceChatSpeak() ? BTN_SPEAK_ENABLED : BTN_SPEAK_DISABLE);
}

// Where voice chat may not be shown, both buttons are hidden and nothing is reported. Otherwise
// the saved switches are drawn, flagged to the voice driver as changed and sent, so that both
// start from the stored state without a press. The guide starts hidden either way.
void VoiceChatButtons::InitUI() {
    if (CheckCanShowUI()) {
        ShowSwitches();
        MakePixel();
        VoiceChatDriver::localHearOrSpeakChange = true;
        SendState();
    } else {
        hud::Show(btnHear, false);
        hud::Show(btnSpeak, false);
    }
    HideItemGuide();
}

void VoiceChatButtons::BindBtnEvent() {
    engine::Ref<VoiceChatButtons> self(this);
    if (auto* b = btnHear.get())
        BasePanel::BtnBindEvent(b, [self] { if (auto* s = self.get()) s->OpenOrCloseHear(); }, "ClickBtn");
    if (auto* b = btnSpeak.get())
        BasePanel::BtnBindEvent(b, [self] { if (auto* s = self.get()) s->OpenOrCloseSpeak(); }, "ClickBtn");
}

void VoiceChatButtons::OpenOrCloseHear() {
    VoiceChatSwitches::OpenOrCloseHear();  // saves the switches and marks the change for the driver
    // Both pictures are redrawn after a press on either button, because speaking depends on
    // hearing and one press can move both switches.
    ShowSwitches();
    MakePixel();
    SendState();
}

void VoiceChatButtons::OpenOrCloseSpeak() {
    VoiceChatSwitches::OpenOrCloseSpeak();
    ShowSwitches();
    MakePixel();
    SendState();
}

void VoiceChatButtons::SendState() {
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    // The battle data's road to the server (BatNet), as its own state reports go.
    ReadyGameData::Voice().sendVoiceState(ReadyGameData::PlayerId(), store.LoadVoiceChatHear(), store.LoadVoiceChatSpeak());
}

// Resizes the sprites to their pictures 0.05 s later rather than at once. The buttons are looked
// up when the call runs, so it works on whatever picture they show by then.
void VoiceChatButtons::MakePixel() {
    engine::Ref<VoiceChatButtons> self(this);
    Invoke(
        [self] {
            auto* s = self.get();
            if (!s) return;
            if (auto* sp = SpriteOf(s->btnHear)) sp->MakePixelPerfect();
            if (auto* sp = SpriteOf(s->btnSpeak)) sp->MakePixelPerfect();
        },
        0.05f);
}

void VoiceChatButtons::ShowItemGuide() {
    engine::GameObject* guide = hud::Child(&gameObject(), "ItemGuide");
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    // The guide is only for players who have not yet seen it through and whose hearing is off.
    if (!guide || store.LoadVoiceChatGuide() || store.LoadVoiceChatHear()) return;
    hud::Show(guide, true);
    hud::SetAlpha(guide, 1.0f);
    hud::SetKey(hud::ChildComp<widgets::Label>(guide, "LabelDesc"), "Click to open Voice chat");
    engine::Ref<VoiceChatButtons> self(this);
    // Shown for a while, then faded out in steps; once gone it never shows again.
    constexpr int steps = 6;
    // All six steps are queued at once, each with its own delay. Step 3 runs at 3.0 + 0.3 * 3 / 6
    // = 3.15 s with alpha 0.5; step 6 runs at 3.3 s with alpha 0.
    for (int i = 1; i <= steps; ++i)
        Invoke(
            [self, i] {
                auto* s = self.get();
                engine::GameObject* g = s ? hud::Child(&s->gameObject(), "ItemGuide") : nullptr;
                if (!g) return;
                hud::SetAlpha(g, 1.0f - static_cast<float>(i) / steps);
                // Only the last step hides the bubble and saves it as seen, so if the component
                // goes away earlier, the guide can appear again another time.
                if (i < steps) return;
                hud::Show(g, false);
                KeelhornFileMgr::Instance().SaveVoiceChatGuide(true);
            },
            GUIDE_SHOWN_S + GUIDE_FADE_S * static_cast<float>(i) / steps);
}

// Hides the bubble without saving it as seen, and does not cancel fade steps already queued.
void VoiceChatButtons::HideItemGuide() { hud::Show(hud::Child(&gameObject(), "ItemGuide"), false); }
