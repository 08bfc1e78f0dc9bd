/*
 * Shows the state of the debug automations on the dialog's buttons and turns a released button
 * into its action by the object's name. Nothing is cached: SetBtnState asks AutoDebug, LoginInfo
 * and GameCore afresh, at Init and after a press.
 */
#include "game/DebugToolsUI.h"

#include "core/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "game/AutoDebug.h"
#include "game/GameCore.h"
#include "session/LoginInfo.h"
#include "ui/TipTools.h"
#include "widgets/Sprite.h"

void DebugToolsUI::Deserialize(const engine::Fields& f) { f.Read(*this); }

void DebugToolsUI::Init() { SetBtnState(); }

void DebugToolsUI::SetBtnState() {
    auto show = [](const engine::Ref<widgets::Sprite>& s, bool on) {
        // A sprite the template left unbound is skipped, so a dialog with fewer buttons still
        // works.
        if (s) s->spriteName = on ? ON : OFF;
    };
    const AutoDebug& a = AutoDebug::Instance();
    show(autoBattleBtn, a.IsAutoBattle());
    show(autoSendMsgBtn, a.IsAutoMessage());
    show(autoClanBtn, a.IsAutoClan());
    // A stored identity shows the yellow sprite (it can be cleared).
    show(clearBtn, LoginInfo::Load() == nullptr);
    show(bindWechatBtns, GameCore::Instance().HasSocial());
}

void DebugToolsUI::SetToLan() {
    // The present MAIN_VERSION is passed back in, so only another mode is asked for; the check URL
    // is made before SetStart.
    GameConfig::Init(GameConfigMode::LAN, GameConfig::MAIN_VERSION);
    GameConfig::CreateCheckURL();
    GameCore::Instance().SetStart();
}

void DebugToolsUI::procTouchUp(engine::GameObject* button) {
    // A null button gets an empty name, matches no branch and just refreshes the sprites.
    const std::string name = button ? button->name : std::string();
    // "Clear" starts over and "Close" disposes of the dialog: this may be gone after the action.
    const engine::Ref<DebugToolsUI> self(this);
    AutoDebug& a = AutoDebug::Instance();
    if (name == "AutoBattle") a.SwitchAutoBattle();
    else if (name == "AutoSendMsg") a.SwitchAutoMessage();
    else if (name == "AutoClanAction") a.SwitchAutoClan();
    else if (name == "TestCrash") a.TestCrash();
    else if (name == "Clear") GameCore::Instance().Logout();
    else if (name == "ToLanServer") SetToLan();
    else if (name == "LoginWeChat") TipTools::ShowMaskLoading();
    else if (name == "Close") TipTools::DisposeDebugToolsDailog();
    if (self) SetBtnState();
}
