/*
 * Runs three test loops, each gated by its own flag on the singleton and paced by
 * FlowSeam::DelayInvoke. The battle loop closes through hooks: a match reply goes to matchReply,
 * the shown score board schedules the way out of the battle, and a lobby root handed to
 * SetMasterControl schedules the next request. The chat and team loops re-arm themselves.
 * ChangeToStartBattle, Test_Sends and RepeateCreateTeam test their flag again when they run, which
 * is where a switched-off loop ends.
 */
#include "game/AutoDebug.h"

#include "battle/view/ViewComponents.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "engine/GameObject.h"
#include "game/GameCore.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "lobby/root/MasterControl.h"

namespace {
std::string PlayerId() {
    auto pd = GameCore::Instance().pd;
    return pd ? pd->id : std::string();
}
}  // namespace

bool AutoDebug::Allowed() { return GameConfig::GAME_CONFIG_MODE != GameConfigMode::RELEASE; }

void AutoDebug::SwitchAutoBattle() {
    if (!Allowed()) return;
    AutoBattle = !AutoBattle;
    // ToBattle reads the flag just flipped, so this starts the wait after switching on and does
    // nothing after switching off.
    ToBattle();
}

void AutoDebug::ToBattle() {
    if (!AutoBattle) return;
    FlowSeam::DelayInvoke([] { AutoDebug::Instance().ChangeToStartBattle(); }, BATTLE_DELAY);
}

void AutoDebug::SetMasterControl(MasterControl* root) {
    mc = root;
    ToBattle();
}

void AutoDebug::ChangeToStartBattle() {
    if (!AutoBattle) return;  // switched off while waiting
    OutsiderIO::JoinMatchMsg(
        [](std::shared_ptr<JoinMatchRes> reply) {
            if (matchReply) matchReply(reply);
            else Outlog::Debug("auto battle: match reply with no bottom menu to take it");
        },
        PlayerId());
}

void AutoDebug::SetScoreTotalPop(engine::Object*) {
    if (!AutoBattle) return;
    FlowSeam::DelayInvoke([] { GameCore::Instance().ToOutSider(); }, BATTLE_DELAY);
}

void AutoDebug::SwitchAutoMessage() {
    if (!Allowed()) return;
    AutoMessage = !AutoMessage;
    if (AutoMessage) Test_SendChatMsg();
}

void AutoDebug::Test_SendChatMsg() {
    if (!AutoMessage) return;
    // The number is fixed when the message is queued, a second before it is sent: the first text
    // is "Test Msg 0" and the index already stands at 1.
    const std::string text = "Test Msg " + std::to_string(sendMsgStartIndex);
    ++sendMsgStartIndex;
    FlowSeam::DelayInvoke([text] { AutoDebug::Instance().Test_Sends(text); }, MESSAGE_DELAY);
}

void AutoDebug::Test_Sends(const std::string& text) {
    if (!AutoMessage) return;  // switched off while waiting: the loop ends here
    OutsiderIO::SendChatMsg(PlayerId(), text);
    Test_SendChatMsg();
}

void AutoDebug::SwitchAutoClan() {
    if (!Allowed()) return;
    AutoClan = !AutoClan;
    if (AutoClan) CreateTeam();
}

void AutoDebug::CreateTeam() { GameCore::Instance().JoinTeam(READY_TEAM); }

void AutoDebug::CreateTeamRes(bool success, const std::string& replyTeamId) {
    if (!success) {
        GameCore::Instance().LeaveTeam();
        return;
    }
    GameCore::Instance().JoinTeam(replyTeamId);
    teamId = replyTeamId;
    FlowSeam::DelayInvoke([] { AutoDebug::Instance().LeaveTeam(); }, LEAVE_DELAY);
}

void AutoDebug::LeaveTeam() {
    // The first test keeps an empty std::function from being called, which would throw. Without a
    // card the callback never runs, so the team loop stops here.
    if (!leaveOwnTeam || !leaveOwnTeam([] { AutoDebug::Instance().RepeateCreateTeam(); }))
        Outlog::Debug("auto clan: no own team-battle card to leave");
}

void AutoDebug::RepeateCreateTeam() {
    if (AutoClan) CreateTeam();
}

void AutoDebug::TestCrash() {
    auto* ship = engine::GameObject::Find("ModelShip");
    if (!ship || ship->transform().childCount() == 0) return;
    auto* burn = ship->transform().GetChild(0)->gameObject().GetComponent<ShipBurnEmitSys>();
    if (!burn) return;
    for (int i = 0; i < 4; ++i) burn->BurnSet(0.5f);
}
