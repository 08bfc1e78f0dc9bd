#pragma once
// The lobby's match pop-up: the versus picture, a 3 s window in which the
// player may still cancel (nothing has been sent yet), then the match
// request and rotating tips until the battle starts or the lobby answers
// "END". A refused or lost request, or an address that does not parse,
// ends in a dialog whose button closes the pop-up: the player always has a
// way out once the cancel button is gone.
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

class MatchGame;
namespace engine {
class ComponentRegistry;
}

class MatchPop : public BasePop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopMatch";
    static constexpr float CANCEL_WINDOW = 3.0f;
    static constexpr float TIP_PERIOD = 10.0f;
    static constexpr float SLIDE = 1500.0f;

    engine::Ref<widgets::Sprite> spriteAlly, spriteEnemy, spriteMB, spriteMA, spriteTip, BtnDisable, bg;
    engine::Ref<widgets::Label> labelName, labelAction, labelDesc, labelCountdown;
    engine::Ref<engine::GameObject> m_cancelBtn;
    std::shared_ptr<MatchGame> matchs;

    template <class V> void Visit(V& v) {
        v("spriteAlly", spriteAlly); v("spriteEnemy", spriteEnemy); v("spriteMB", spriteMB);
        v("spriteMA", spriteMA); v("spriteTip", spriteTip); v("BtnDisable", BtnDisable); v("bg", bg);
        v("labelName", labelName); v("labelAction", labelAction); v("labelDesc", labelDesc);
        v("labelCountdown", labelCountdown); v("m_cancelBtn", m_cancelBtn);
    }
    void Deserialize(const engine::Fields& f) override;

    void Show(MasterControlBase* mc);
    void MatchResult(const std::string& res, int remain);
    void BeginMatch();
    void DestroySelf();
    bool Matching() const { return matchs != nullptr; }

private:
    engine::Routine BeginWait();
    engine::Routine Versus();
    engine::Routine Tips();
    void Cancel();
    void ShowEnded(const std::string& text);
    engine::RoutineHandle beginWait_;
    bool ended_ = false;
};

// The loading screen's "searching" line with its dots, while it waits for a
// match still running.
class SearchOpponentPanel : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PanelSearch";
    static constexpr float DOT_STEP = 0.6f;
    engine::Ref<engine::GameObject> tableSearch;
    engine::Ref<widgets::Label> labelSearch, labelAction;
    template <class V> void Visit(V& v) {
        v("tableSearch", tableSearch); v("labelSearch", labelSearch); v("labelAction", labelAction);
    }
    void Deserialize(const engine::Fields& f) override;
    void Show();
    // The dot text after the one shown: "." to "..." and round again.
    static std::string NextDots(const std::string& dots) { return dots.size() < 3 ? dots + "." : "."; }

private:
    engine::Routine Dots();
};

void RegisterMatchComponents(engine::ComponentRegistry& r);
