#include "core/AudioTools.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "game/GameCore.h"
#include "session/ChatSocket.h"
#include "session/LobbyMarks.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "ui/Dialogs.h"
#include "ui/TipTools.h"
#include "widgets/Label.h"

namespace {

nlohmann::json IdPayload(const Player& p) { return nlohmann::json{{"id", p.id}}; }

}  // namespace

// --- teams and rooms

void GameCore::SetSwitchMenuUIListenner(std::function<void(const std::string&)> menu, std::function<void(bool)> top,
                                        std::function<void()> matchPop) {
    switchMenuUIEnable = std::move(menu);
    topUI = std::move(top);
    showMatchPop = std::move(matchPop);
}

void GameCore::SetTeamId(const std::string& id) {
    if (!pd) return;
    pd->teamId = id;
    if (switchMenuUIEnable) switchMenuUIEnable(id);
}

void GameCore::LeaveTeam(const std::optional<std::string>& teamId) {
    if (!HasInTeam()) return;
    if (teamId && *teamId != pd->teamId) return;
    SetTeamId("");
}

bool GameCore::HasInTeam() const { return pd && !pd->teamId.empty(); }

bool GameCore::HasInTeam(const std::string& teamId) const { return HasInTeam() && pd->teamId == teamId; }

void GameCore::StartTeamBattle(const std::string& teamId) {
    if (HasInTeam(teamId)) ReadyToBattle();
}

void GameCore::ReadyToBattle() {
    // A lobby request that failed holds the lobby until the client restarts, and its
    // restart dialog is the player's one way on: a battle would sweep it away and
    // leave him under the request's loading mask when the battle is over.
    if (BaseDailog* d = TipTools::singleDialog(); d && d->endsSession) return;
    TipTools::Reset();
    AudioTools::Instance().PlayOE("BattleStart");
    SetTeamId("");
    if (showMatchPop) showMatchPop();
}

bool GameCore::CheckInRoom() const { return pd && !pd->deniedRoom && pd->teamMode == 1 && !pd->roomId.empty(); }

bool GameCore::CheckInChallenge() const {
    return pd && !pd->deniedChallenge && pd->teamMode == 2 && !pd->roomId.empty();
}

// --- legion and push socket

bool GameCore::HasClan() const { return pd && pd->HasLegion(); }

bool GameCore::ClanIsOpen() const {
    if (!pd) return false;
    const auto& unlock = ShipOutsideDB::shipOutside.unlockMenu;
    // Without the legion tab's entry the table cannot open it.
    if (unlock.size() < 2) return false;
    int score = 0;
    if (pd->statistic.is_object()) kh_record::ReadRecord(pd->statistic.value("score", nlohmann::json(0)), score);
    return score >= unlock[1];
}

void GameCore::SocketConnected(bool connected) {
    Outlog::Info(std::string("push socket ") + (connected ? "connected" : "disconnected"));
    if (connected) JoinRoom();
}

void GameCore::JoinRoom() {
    if (!pd) return;
    ChatSocket::SendMsg(GameOrders::Register, IdPayload(*pd));
    if (HasClan()) ChatSocket::SendMsg(GameOrders::CheckIn, IdPayload(*pd));
    // The room's push channel is to be checked into again (the lobby root does it).
    if (CheckInRoom()) RoomModuleMarks::roomSocketConnect = true;
    else if (CheckInChallenge()) ChallengeModuleMarks::roomSocketConnect = true;
}

// Every road into or out of a legion (an acceptance push, a kick, the legion
// window's join or leave, the feed's removal) comes through here: the hall's
// league and rank tabs rebuild on it and the legion league data is asked again.
void GameCore::JoinClan() {
    HallPanelMarks::hasJoinOrLeaveLegion = true;
    if (topUI) topUI(false);
}

void GameCore::LeaveClan() {
    if (!pd) return;
    HallPanelMarks::hasJoinOrLeaveLegion = true;
    ChatSocket::SendMsg(GameOrders::CheckOut, IdPayload(*pd));
    pd->clan.clear();
    pd->clanName.clear();
    pd->job = -1;
    SetTeamId("");
    if (CoreSeam::chatMsgDataReset) CoreSeam::chatMsgDataReset();
    if (topUI) topUI(false);
}

// --- social account

void GameCore::BindSocial(const LoginInfo& info, const Social& social) {
    loginInfo = std::make_shared<LoginInfo>(info);
    if (pd) {
        pd->social = nlohmann::json(social);
        pd->statistic["gameCenter"] = 1;
    }
    LoginInfo::Save(*loginInfo);
}

bool GameCore::HasSocial() const { return pd && pd->social.is_object(); }

int GameCore::GetSosialType() const {
    int type = 0;
    if (HasSocial() && pd->social.contains("socialType")) kh_record::ReadRecord(pd->social["socialType"], type);
    return type;
}

// --- platform account

void GameCore::CheckGameCenterID(const std::string& platformId) {
    sdkId = platformId;
    if (platformId.empty() || !pd) return;
    if (pd->gcId == platformId) return;
    OutsiderIO::FindGameCenter([](std::optional<std::string> owner) { GameCore::Instance().CheckGcId(owner); },
                               platformId);
}

void GameCore::CheckGcId(const std::optional<std::string>& playerId) {
    if (!pd) return;
    if (playerId) {
        if (*playerId == pd->id || !NeeedTipChangeAccount()) return;
        OutsiderIO::GetPlayerInfo(
            [](std::shared_ptr<Player> other) {
                // A refusal reads as a profile of no one: nothing to offer.
                if (other && !other->id.empty()) GameCore::Instance().TipChangeGameCenter(std::move(other));
            },
            *playerId);
        return;
    }
    if (!pd->gcId.empty() || sdkId.empty()) return;
    OutsiderIO::BindGameCenter(
        [](const std::string& gcId, bool bound) {
            // Only a reply that says so binds: a refusal leaves the identity as it was.
            if (!bound) {
                Outlog::Warn("platform account bind refused by the lobby");
                return;
            }
            GameCore::Instance().BindGameCenterSuccess(gcId);
        },
        pd->id, sdkId);
}

bool GameCore::NeeedTipChangeAccount() const { return loginInfo && (loginInfo->loginType == 0 || loginInfo->loginType == 1); }

// The other account's name is a captain's own text: the questions are marked
// up, so it stands in them as written.
void GameCore::TipChangeGameCenter(std::shared_ptr<Player> other) {
    tempPd = std::move(other);
    std::string arena;
    const auto& table = ShipOutsideDB::shipOutside.arenaInfo;
    if (tempPd->arena >= 0 && static_cast<size_t>(tempPd->arena) < table.size())
        arena = TextTool::Instance().LanguageForUI(table[static_cast<size_t>(tempPd->arena)].name);
    TipTools::ShowDailog(
        "Load Commander?", "CHANGE_GAMECENTER", true, [] { GameCore::Instance().ChangeGameCenter(); },
        [] { GameCore::Instance().Cancel(); }, nullptr, false, true,
        {widgets::Label::EscapeSymbols(tempPd->name), arena});
}

void GameCore::ChangeGameCenter() {
    if (!tempPd) return;
    TipTools::ShowDailog(
        "Continue?", "CHANGE_WARNING", true, [] { GameCore::Instance().ReBindId(); },
        [] { GameCore::Instance().Cancel(); }, nullptr, false, true, {widgets::Label::EscapeSymbols(tempPd->name)});
}

void GameCore::ReBindId() {
    BindGameCenterSuccess(sdkId);
    ToStart();
}

void GameCore::BindGameCenterSuccess(const std::string& platformId) {
    if (loginInfo) {
        loginInfo->loginType = 1;
        loginInfo->SetGcId(platformId);
        LoginInfo::Save(*loginInfo);
    }
    if (pd) {
        pd->statistic["gameCenter"] = 1;
        pd->gcId = platformId;
    }
}
