#pragma once
// The own ship's successes in the middle of the HUD: damage counters per
// weapon kind that count up and go a few seconds after the last hit, the
// kill notice with its rate and life-recovery reward, the multi-kill title,
// the hint and achievement lines and the all-killed banner; and one row of
// the kill feed (killer, icon, victim, or a chat line).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "widgets/All.h"

class KillPanel : public engine::Component {
public:
    enum Kind { HIT, MG, TP, FT, PL, DB, KINDS };

    engine::Ref<widgets::Grid> gridHit;
    engine::Ref<engine::GameObject> hitGo;
    engine::Ref<widgets::Label> hitText;
    engine::Ref<engine::GameObject> mghitGo;
    engine::Ref<widgets::Label> mghitText;
    engine::Ref<engine::GameObject> tphitGo;
    engine::Ref<widgets::Label> tphitText;
    engine::Ref<engine::GameObject> fthitGo;
    engine::Ref<widgets::Label> fthitText;
    engine::Ref<engine::GameObject> plhitGo;
    engine::Ref<widgets::Label> plhitText;
    engine::Ref<engine::GameObject> dbhitGo;
    engine::Ref<widgets::Label> dbhitText;
    engine::Ref<engine::GameObject> killGo;
    engine::Ref<widgets::Sprite> killIcon;
    engine::Ref<widgets::Label> killName;
    engine::Ref<widgets::Label> killAchText;
    engine::Ref<widgets::Label> msgHint;
    engine::Ref<engine::GameObject> allKillGo;
    std::vector<engine::Ref<widgets::Label>> allKillLabel;
    engine::Ref<widgets::Label> rateLabel;
    engine::Ref<widgets::Label> rewardLabel;
    float hitStay = 2.0f;
    float hitRise = 1.0f;
    // Per counter: running, seconds since its last increase, total, shown value, count-up speed.
    bool isHiting = false;
    float hitCount = 0.0f;
    int targetHit = 0;
    int curHit = 0;
    int riseSpeed = 0;
    bool ismgHiting = false;
    float mghitCount = 0.0f;
    int mgtargetHit = 0;
    int mgcurHit = 0;
    int mgriseSpeed = 0;
    bool istpHiting = false;
    float tphitCount = 0.0f;
    int tptargetHit = 0;
    int tpcurHit = 0;
    int tpriseSpeed = 0;
    bool isftHitting = false;
    float fthitCount = 0.0f;
    int fttargetHit = 0;
    int ftcurHit = 0;
    int ftriseSpeed = 0;
    bool isplHitting = false;
    float plhitCount = 0.0f;
    int pltargetHit = 0;
    int plcurHit = 0;
    int plriseSpeed = 0;
    bool isdbHitting = false;
    float dbhitCount = 0.0f;
    int dbtargetHit = 0;
    int dbcurHit = 0;
    int dbriseSpeed = 0;
    bool isKilling = false;
    float killDelay = 1.0f;
    float killChangeTime = 2.0f;
    float killCount = 0.0f;
    int rewardSpeed = 0;
    int curReward = 0;
    int targetReward = 0;
    std::vector<std::string> Name{"KILL1", "KILL2", "KILL3", "KILL4", "KILL5"};
    int killTextLength = 535;

    // One counter's fields, so that every weapon kind runs the same rule.
    struct Counter {
        engine::Ref<engine::GameObject>& go;
        engine::Ref<widgets::Label>& text;
        bool& running;
        float& elapsed;
        int& total;
        int& shown;
        int& speed;
        bool planes;  // "X" before the number
    };
    Counter counter(Kind k);

    // A counter's start and its frame step (the rule every counter follows).
    static void StartCounter(Counter& c, int hit, float hitRise);
    // One frame: the shown value; false once the counter has ended.
    static bool StepCounter(Counter& c, float dt, float hitRise, float hitStay);
    // The title key of a multi-kill text "count_flag"; empty when none is shown.
    static std::string KillTitle(const std::string& num, int titles);

    void ShowHit(int hit) { Show(HIT, hit); }
    void ShowMGHit(int hit) { Show(MG, hit); }
    void ShowTPHit(int hit) { Show(TP, hit); }
    void ShowFTHit(int hit) { Show(FT, hit); }
    void ShowPLHit(int hit) { Show(PL, hit); }
    void ShowDBHit(int hit) { Show(DB, hit); }
    void ShowDamageHit(int) {}
    void ResetHit();
    bool isAnyHit() const;
    void ShowKill(const std::string& nickName, int rate, int reward);
    void ShowKillNumber(const std::string& num);
    void ShowMsgHint(const std::string& msg);
    void ShowKillAch(const std::string& achText);
    void ShowAllKill(const std::string& killMsg);
    void ResetKill();

    void Update() override;
    void Deserialize(const engine::Fields& f) override;

private:
    void Step();
    void Show(Kind k, int hit);
    void WriteCounter(const Counter& c);
    void WriteReward();
    void FlashLine(widgets::Label* l, const std::string& key, float delay);
};

class UIKillTip : public engine::Component {
public:
    static constexpr int baseLabelOffset = -20;
    engine::Ref<widgets::Label> KillLabel;
    engine::Ref<widgets::Label> TargetLabel;
    engine::Ref<widgets::Sprite> KillIcon;
    engine::Ref<widgets::Label> talkLabel;
    engine::Ref<widgets::Sprite> backDrop;
    static inline float ScreenOffset = 0.0f;

    // The wide-screen shift of the feed for a screen of that size.
    static float WideShift(int screenW, int screenH);
    void SetKill(const std::string& target, const std::string& killer);
    // The row with no target: a chat line.
    void SetChat(const std::string& text) { SetKill({}, text); }
    void Deserialize(const engine::Fields& f) override;
    // Space between the parts of a kill row.
    static constexpr int partGap = 10;

private:
    // The template's sizes, taken on first use: a row shown again starts from them.
    void Remember();
    bool remembered_ = false;
    int boxHeight_ = 40, rowHeight_ = 40, talkHeight_ = 30;
    widgets::Pivot talkPivot_ = widgets::Pivot::Right;
    bool chat_ = false;
};
