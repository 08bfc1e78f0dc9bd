#pragma once
// The feed card of a legion team: five member slots, the leader's league,
// the time left to fill the places, and join, leave (or dissolve) and start.
// The team record is shared with the chat data, which replaces its member
// table from pushes (needUpdate), marks a team started without us
// (isBattle) and closes it when it expires or is cancelled.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "lobby/legion/feed/N_BaseBox.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

class N_TeamBattlePlayer : public engine::Component {
public:
    std::string id;  // empty: a free place
    bool keep = false;
    engine::Ref<widgets::Label> nameLabel;
    engine::Ref<widgets::Sprite> flagIcon;
    engine::Ref<engine::GameObject> slotBtn, shipPanel, emptyIcon, emptyDrop;

    template <class V> void Visit(V& v) {
        v("nameLabel", nameLabel); v("flagIcon", flagIcon); v("slotBtn", slotBtn); v("shipPanel", shipPanel);
        v("emptyIcon", emptyIcon); v("emptyDrop", emptyDrop);
    }
    void Deserialize(const engine::Fields& f) override;
    void Fill(const std::string& playerId, const TeamPlayerMsg& m);
    void Empty();
};

class N_TeamBattleBox : public N_BaseBox {
public:
    static constexpr const char* JOIN = "JoinBtn";
    static constexpr const char* LEAVE = "LeaveBtn";
    static constexpr const char* BATTLE = "BattleBtn";
    static constexpr const char* SLOT = "SlotBtn";  // the slot's own button, "SlotBtn0".."SlotBtn4"
    static constexpr engine::Color PRESSED_GREY{0.5f, 0.5f, 0.5f, 1};

    std::shared_ptr<TeamBattleMsg> tbmsg;
    // The member places in child order of the member row (found at Init).
    std::vector<engine::Ref<N_TeamBattlePlayer>> slots;
    engine::Ref<widgets::Label> titleLabel, timeRemainLabel, battleHint, localLabel;
    engine::Ref<engine::GameObject> joinBtn, leaveBtn, battleBtn;
    engine::Ref<widgets::Grid> gridBtn, grids;
    engine::Ref<engine::GameObject> switchBtn;
    engine::Ref<widgets::Sprite> spriteTeamArena;
    engine::Ref<engine::GameObject> countDown, startBattleBg;
    std::function<void()> leaveAction;

    template <class V> void Visit(V& v) {
        N_BaseBox::Visit(v);
        v("titleLabel", titleLabel); v("timeRemainLabel", timeRemainLabel);
        v("battleHint", battleHint); v("localLabel", localLabel); v("joinBtn", joinBtn); v("leaveBtn", leaveBtn);
        v("battleBtn", battleBtn); v("gridBtn", gridBtn); v("grids", grids); v("switchBtn", switchBtn);
        v("spriteTeamArena", spriteTeamArena); v("countDown", countDown); v("startBattleBg", startBattleBg);
    }
    void Deserialize(const engine::Fields& f) override;

    void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) override;
    void N_FixedUpdate() override;
    void procTouchUp(engine::GameObject* button) override;

    bool CheckInTeam(const std::string& playerId) const;
    // Leaves without the question, then runs `done` (the automated test tool).
    void AutoLeaveTeam(std::function<void()> done);
    void SelectJoinTeam();
    void LeaveTeam();
    void BattleReady();
    // Flips the player's saved match region between local (0) and global (1).
    void SelectRegion();
    // The league rule refuses the player this team (the join button is greyed).
    bool LeagueRefuses() const;

    // The leader's arena; none when the leader is not in the table.
    static std::optional<int> GetLeaderArena(const TeamBattleMsg& m);
    static bool CheckCanJoinByArenaGap(int leaderArena, int playerArena);
    // The leagues a player of another league may join from: arenas a-2..a+2 within the table.
    static std::string AdmittedLeagues(int leaderArena);
    // The live cards (the automated test tool finds the player's own team card).
    static std::vector<N_TeamBattleBox*> Live();

    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateBox(TeamBattleMsg& m);
    void ConfirmJoinTeam();
    void ConfirmLeaveTeam();
    bool AllowJoin() const;
    void SetButtonEnabled(engine::GameObject* b, bool on);
    void BindRegionIndicator();
    void TintRegionIndicator(const engine::Color& c);
    void RefreshJoinButton();
};
