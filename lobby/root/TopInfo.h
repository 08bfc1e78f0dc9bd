#pragma once
// The lobby's top bar: the player's name and region flag, the captain's level
// and experience, the trophies with the league icon and progress, debris,
// gold and diamonds in the short number form; seven buttons, the marks on
// settings, mail and trophies, and the notice banner. The set-at-once
// operations show a number at once (a negative argument: the profile's value
// less what still waits to be played); the animated ones (TopInfoCounters.cpp)
// fly icons in and roll the number.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "session/LobbyMarks.h"
#include "ui/BasePanel.h"

class MasterControl;
class Player;

class TopInfo : public BasePanel {
public:
    static constexpr engine::Vector3 V_BEGIN{0, 100, 0};
    static constexpr engine::Vector3 V_END{0, -3, 0};
    // The league change the last battle brought, shown once played.
    static inline int& arenaUp = ArenaPop::arenaUp;
    static inline int& scoreChangeByBattle = TopInfoMarks::scoreChangeByBattle;
    static inline int& goldAddByBattle = TopInfoMarks::goldAddByBattle;
    static inline int& goldAddByTask = TopInfoMarks::goldAddByTask;
    static inline bool& emailMarkRefresh = TopInfoMarks::emailMarkRefresh;
    static inline bool& setMarkRefresh = TopInfoMarks::setMarkRefresh;
    static inline bool& arenaMarkRefresh = TopInfoMarks::arenaMarkRefresh;
    static inline bool& gemSpecialRefresh = TopInfoMarks::gemSpecialRefresh;

    engine::Ref<engine::GameObject> itemTween, menuPlayerInfo, menuArena, menuDebirs, menuGold, menuGem, menuSet,
        menuEmail, itemLevel, receiveOnline;

    int levelRecord = 0, expRecord = 0, scoreRecord = 0, debirsRecord = 0, goldRecord = 0, gemRecord = 0;

    std::string GetChildPoolName() override { return "TopInfo"; }
    void Deserialize(const engine::Fields& f) override;

    void Init(MasterControl* mc);
    static std::string ConvertNumberToSpecialFormat(int number);
    void DisableTopMenus();
    void EnableTopMenus();

    // --- set at once ---
    void RefreshName();
    void RefreshCrewExpNotPlay(int levelValue, int expValue);
    void RefreshArena();
    void RefreshArenaByLeague(int p_score, int p_arena);
    void RefreshScoreByInit();
    void RefreshScoreNotPlay(int value);
    void RefreshScoreProgress(int arenaDiff);
    void RefreshDebirsNotPlay(int value);
    void RefreshGoldNotPlay(int value);
    void RefreshGemNotPlay(int value);
    void RefreshClan(bool isInit) { (void)isInit; }
    // --- marks, from the lobby tick ---
    void RefreshEmailMark();
    void RefreshSetMark();
    void RefreshArenaMark();
    void RefreshGemBySpecial();

    // --- animated (TopInfoCounters.cpp) ---
    // A start point list gives the flight's start in its first element;
    // none: the world origin.
    using Points = std::vector<engine::Vector3>;
    void RefreshGold(const Points* from);
    void RefreshGem(const Points* from);
    void RefreshDebirs(engine::Vector3 from, engine::Vector3 to);
    void RefreshScore(const Points* from);
    void RefreshCrewExp(const Points* from);
    void PlayWinGoldOrScore();
    static int GetMoveNum(int diff);
    // The trophy bar's fill as shown now (0..1).
    float ScoreProgress() const;

    // The captain's level and exp within it, from the profile.
    int CaptainLevel() const;
    int CaptainExp() const;
    // Exp within the level, and the size of a level (0 or less: the last).
    static int ViewExp(int level, int totalExp);
    static int LevelSize(int level);

private:
    MasterControl* root() const;
    Player* profile() const;
    engine::Transform* Part(engine::GameObject* holder, const char* name);
    void SetLabel(engine::GameObject* holder, const char* name, const std::string& key);
    void SetMark(engine::GameObject* button, bool on);
    void SetCollider(engine::GameObject* go, bool on);
    engine::Routine SlideIn();
    void BindButtons();

    // --- counters (TopInfoCounters.cpp) ---
    enum Kind { GOLD, GEM, DEBIRS };
    engine::Routine RollCurrency(Kind kind, engine::Vector3 from, engine::Vector3 to);
    engine::Routine RollScoreUp(engine::Vector3 from);
    engine::Routine RollScoreDown();
    engine::Routine LeagueChange(bool up, int t);
    engine::Routine RollExp(engine::Vector3 from);
    engine::Routine PullDonateRes();
    engine::Routine PullTeamMatchRes();
    engine::Routine PullClanTip();
    engine::Routine ShowNotice(std::string text, bool isKey, std::vector<std::string> args,
                               std::function<void()> onShown);
    void StartNoticeLoops();
    void StartCounter(engine::RoutineHandle& slot, engine::Routine r);
    void RestartEffect(engine::GameObject* effect);
    engine::GameObject* Effect(engine::GameObject* holder, const char* name = "ParticleEffect");
    engine::RoutineHandle goldRun_, gemRun_, debirsRun_, scoreUpRun_, scoreDownRun_, leagueUpRun_, leagueDownRun_,
        expRun_;
    bool bannerBusy_ = false;
    // What Init showed of the mail and debris buttons.
    bool mailShown_ = false, debirsShown_ = false;
};
