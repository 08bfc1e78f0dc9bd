#pragma once
// The debug tools dialog, template "JD-Prefabs/DebugToolsDailog",
// made by TipTools::ShowDebugToolsDailog outside the RELEASE mode. Its
// buttons switch the automations (AutoDebug), mark the stored login identity
// as logged out, switch to the LAN servers, and close the dialog.
#include <string>

#include "engine/Object.h"
#include "ui/ButtonInterface.h"

namespace widgets { class Sprite; }

class DebugToolsUI : public ButtonInterface {
public:
    static constexpr const char* ON = "WhiteNBtn_n";
    static constexpr const char* OFF = "YellowNBtn_n";

    engine::Ref<widgets::Sprite> autoBattleBtn, autoSendMsgBtn, autoClanBtn, testCrash, setToLan, clearBtn,
        bindWechatBtns;

    template <class V> void Visit(V& v) {

    
    v("autoBattleBtn", autoBattleBtn); v("autoSendMsgBtn", autoSendMsgBtn); v("autoClanBtn", autoClanBtn);

    
    v("testCrash", testCrash); v("setToLan", setToLan); v("clearBtn", clearBtn);

    
    v("bindWechatBtns", bindWechatBtns);

    }

    void Deserialize(const engine::Fields& f) override;
    // Called by the dialog service once it has made the dialog.
    void Init();
    void SetBtnState();
    void SetToLan();
    void procTouchUp(engine::GameObject* button) override;
    void OnSocialLogin(const std::string&) {}  // nothing calls it
};
