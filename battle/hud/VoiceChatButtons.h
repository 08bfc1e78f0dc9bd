#pragma once
// The battle HUD's two voice buttons (hear, speak) and their one-time guide
// bubble: a press changes the saved switches (speaking needs hearing) and
// tells the battle server the new state.
#include "engine/Component.h"
#include "engine/Object.h"

namespace widgets {
class EventTrigger;
}

class VoiceChatButtons : public engine::Component {
public:
    static constexpr const char* BTN_HEAR_ENABLED = "btn_hear_enabled";
    static constexpr const char* BTN_HEAR_DISABLE = "btn_hear_disable";
    static constexpr const char* BTN_SPEAK_ENABLED = "btn_speak_enabled";
    static constexpr const char* BTN_SPEAK_DISABLE = "btn_speak_disable";
    static constexpr float GUIDE_SHOWN_S = 3.0f;
    static constexpr float GUIDE_FADE_S = 0.3f;

    engine::Ref<widgets::EventTrigger> btnHear;
    engine::Ref<widgets::EventTrigger> btnSpeak;

    void Deserialize(const engine::Fields& f) override;
    void Start() override;

    void InitUI();
    static bool CheckCanShowUI();
    void BindBtnEvent();
    void OpenOrCloseHear();
    void OpenOrCloseSpeak();
    void SendState();
    void ShowItemGuide();
    void HideItemGuide();
    void MakePixel();

private:
    void ShowSwitches();
};
