#pragma once
// Developer automations switched on from the debug tools dialog:
// an endless battle loop, a stream of legion chat messages, a repeated team
// join, and a test of the ship burning effect. In the RELEASE mode every
// switch stays off, and the hooks the lobby root and the score board call run
// and do nothing.
#include <functional>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/Object.h"

class MasterControl;
struct JoinMatchRes;

class AutoDebug : public Singleton<AutoDebug> {
public:
    static constexpr float BATTLE_DELAY = 5.0f;
    static constexpr float MESSAGE_DELAY = 1.0f;
    static constexpr float LEAVE_DELAY = 3.0f;
    static constexpr const char* READY_TEAM = "readyTeam";

    bool AutoBattle = false, AutoMessage = false, AutoClan = false;
    engine::Ref<MasterControl> mc;
    int sendMsgStartIndex = 0;
    int sendMsgCount = 100;  // nothing reads it
    std::string teamId;

    // Lobby pieces the automations press, filled by the lobby when it has them:
    // the bottom menu's answer to a match request (IsChangeShipSuccess), and
    // the own team-battle card of the legion chat page leaving its team
    // (N_ChatPanelView::GetSelfTeamBattleBorder, N_TeamBattleBox::AutoLeaveTeam);
    // false when there is no such card.
    static inline std::function<void(const std::shared_ptr<JoinMatchRes>&)> matchReply;
    static inline std::function<bool(std::function<void()> done)> leaveOwnTeam;

    bool IsAutoBattle() const { return AutoBattle; }
    bool IsAutoMessage() const { return AutoMessage; }
    bool IsAutoClan() const { return AutoClan; }

    void SwitchAutoBattle();
    void ToBattle();
    void SetMasterControl(MasterControl* root);
    void ChangeToStartBattle();
    void SetScoreTotalPop(engine::Object* scoreBoard);
    void SwitchAutoMessage();
    void Test_SendChatMsg();
    void Test_Sends(const std::string& text);
    void SwitchAutoClan();
    void CreateTeam();
    void CreateTeamRes(bool success, const std::string& replyTeamId);
    void LeaveTeam();
    void RepeateCreateTeam();
    void TestCrash();

private:
    friend class Singleton<AutoDebug>;
    AutoDebug() = default;
    static bool Allowed();
};
