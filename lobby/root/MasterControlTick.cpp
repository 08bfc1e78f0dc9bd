// The lobby's one-second tick and its per-frame room re-check-in: the shown
// page's countdowns, the daily shop refresh, the league, legion and challenge
// marks, the bottom counters, the top bar's marks, and the polling of a
// custom or challenge room until its battle starts or it dissolves.
#include <algorithm>

#include "core/BattleAddress.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/BattleAddress.h"
#include "core/FontDB.h"
#include "lobby/match/ChallengeModule.h"
#include "lobby/match/MatchGame.h"
#include "lobby/match/RoomModule.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/HallPanel.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/NoReplyRoad.h"
#include "lobby/root/TopInfo.h"
#include "session/ChatSocket.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/records/SubRecords.h"
#include "ui/TipTools.h"

namespace {

nlohmann::json RoomPayload(const Player& p) { return nlohmann::json{{"roomId", p.roomId}}; }

// A reply handler that reaches the root while it lives, for successful replies only.
template <class R>
std::function<void(std::shared_ptr<R>)> ToRoot(MasterControl* mc, void (MasterControl::*on)(const R&)) {
    engine::Ref<MasterControl> self(mc);
    return [self, on](std::shared_ptr<R> r) {
        if (r && r->success && self) (self.get()->*on)(*r);
    };
}

// A league's red mark: a level not seen yet raises it; the level seen clears
// it and asks again 5 s after the season's end.
void LeagueMark(int llvl, int seen, int64_t endTime, void (KeelhornFileMgr::*save)(bool), int64_t& askAgainAt) {
    auto& store = KeelhornFileMgr::Instance();
    if (llvl > 0 && llvl == seen) {
        (store.*save)(false);
        askAgainAt = endTime + 5;
    } else {
        (store.*save)(llvl > 0);
    }
}

}  // namespace

bool MasterControl::InRoom() const { return FlowSeam::CheckInRoom(); }
bool MasterControl::InChallenge() const { return FlowSeam::CheckInChallenge(); }

engine::Routine MasterControl::ShowPanelCountDown() {
    while (true) {
        TickStep();
        co_await engine::WaitForSeconds(1.0f);
    }
}

void MasterControl::TickStep() {
    if (BasePanel* p = activeMP.get()) p->ShowCountDown();
    RefreshShopData();
    RefreshLeagueMark();
    RefreshBottomMenuTip();
    if (TopInfo* top = topInfo.get()) {
        top->RefreshEmailMark();
        top->RefreshSetMark();
        top->RefreshArenaMark();
        top->RefreshGemBySpecial();
    }
    // The polling reads the new-notice flag that the dissolution check clears.
    CheckRoomPolling();
    CheckRoomDiss();
}

// --- rooms -----------------------------------------------------------------------------

void MasterControl::SendRoomCheckIn() {
    if (!player || (!InRoom() && !InChallenge())) return;
    ChatSocket::SendMsg(GameOrders::RoomCheckIn, RoomPayload(*player));
}

void MasterControl::SendCheckOut() {
    if (!player || (!InRoom() && !InChallenge())) return;
    ChatSocket::SendMsg(GameOrders::RoomCheckOut, RoomPayload(*player));
    RoomModuleMarks::roomCountdownTime = 0;
    ChallengeModuleMarks::roomCountdownTime = 0;
    player->roomId.clear();
    player->teamMode = 0;
}

void MasterControl::ForwardRoomToBattle() {
    SendCheckOut();
    engine::Ref<MasterControl> self(this);
    // The room screens put up their loading mask for the battle start; a poll
    // that ends without a battle takes it down again, so the lobby is usable.
    auto match = std::make_shared<MatchGame>(
        player ? player->id : std::string(),
        [self](const std::string& answer, int) {
            if (!self || answer != MatchGame::MatchResult_End) return;
            self->RoomBattleNotMade();
            // As a quick match that ends says it.
            TipTools::ShowDailog("Warning", FontDB::BAT_SERVER_FULL, true, nullptr, nullptr, [] {}, false, true);
        },
        [self](const MatchGame::Failure& f) {
            if (!self) return;
            self->RoomBattleNotMade();
            if (f.kind == MatchGame::Failure::Kind::BadAddress)
                TipTools::ShowDailog("Warning", "Failed to connect to the game server, please try again.", true,
                                     nullptr, nullptr, [] {}, false, true);
        });
    match->StartPolling();
}

// The member was checked out for the battle: the room he sees, if any, is gone for him.
void MasterControl::RoomBattleNotMade() {
    RemoveRoomMask();
    for (RoomModule* m : gameObject().GetComponentsInChildren<RoomModule>()) m->ShowListAfterNoBattle();
    for (ChallengeModule* m : gameObject().GetComponentsInChildren<ChallengeModule>()) m->ShowListAfterNoBattle();
}

void MasterControl::RemoveRoomMask() {
    while (engine::Transform* mask = transform().Find(ROOM_MASK)) engine::DestroyImmediate(&mask->gameObject());
}

// The hall page's other tabs hold no room view: there the root keeps watch as on any other page.
bool MasterControl::RoomViewOpen() const {
    if (!bottomMenu || !bottomMenu->CheckIsHall()) return false;
    const auto* hall = dynamic_cast<const HallPanel*>(activeMP.get());
    return hall && hall->menuIndex == HallPanel::MENU_ROOM_INDEX;
}

// Likewise the legion page holds the challenge rooms' view only on its challenge view.
bool MasterControl::ChallengeViewOpen() const {
    if (!bottomMenu || !bottomMenu->CheckIsLegion()) return false;
    const auto* legion = dynamic_cast<const N_ClanPanel*>(activeMP.get());
    return legion && legion->curPanel == ClanPanelType::Challenge;
}

void MasterControl::CheckRoomPolling() {
    const bool room = InRoom();
    const bool challenge = !room && InChallenge();
    if (room) {
        if (RoomModuleMarks::hasNewNotice && !RoomViewOpen()) roomPollingTime = ROOM_POLLING_DELAY_TIME;
    } else if (challenge) {
        if (ChallengeModuleMarks::hasNewNotice && !ChallengeViewOpen())
            roomPollingTime = ROOM_POLLING_DELAY_TIME;
    } else {
        roomPollingTime = 0;
        return;
    }
    if (roomPollingTime >= ROOM_POLLING_DELAY_TIME) {
        roomPollingTime = 0;
        OutsiderIO::PollingMatchMsg(ToRoot(this, &MasterControl::OnPollingReply), player->id);
    }
    ++roomPollingTime;
}

void MasterControl::OnPollingReply(const PollingMatchRes& r) {
    if (!r.success) return;
    if (r.serverUrl == "WAIT" || r.serverUrl == "END") {
        roomPollingTime = 0;
        return;
    }
    SendCheckOut();
    const BattleAddressResult parsed = ParseBattleAddress(r.serverUrl);
    if (!parsed) {
        // The membership is left already: say so rather than wait for a battle that will not come.
        Outlog::Error("pollingMatch => " + parsed.error);
        TipTools::ShowDailog("Warning", "Failed to connect to the game server, please try again.", true, nullptr,
                             nullptr, [] {}, false, true);
        roomPollingTime = 0;
        return;
    }
    GameConfig::SERVER = parsed.address->host;
    GameConfig::BAT_PORT = parsed.address->port;
    FlowSeam::ToBattle();
    roomPollingTime = 0;
}

void MasterControl::CheckRoomDiss() {
    const int64_t now = GameTime::getTime();
    auto watch = [&](int64_t& countdown, bool& hasNewNotice) {
        if (countdown > 0 && now >= countdown) {
            SendCheckOut();
        } else if (hasNewNotice) {
            OutsiderIO::GetRoomNoticeMsg(ToRoot(this, &MasterControl::OnRoomNotices), player->id, player->roomId, 0,
                                         player->teamMode);
        }
        hasNewNotice = false;
    };
    if (InRoom() && !RoomViewOpen())
        watch(RoomModuleMarks::roomCountdownTime, RoomModuleMarks::hasNewNotice);
    else if (InChallenge() && !ChallengeViewOpen())
        watch(ChallengeModuleMarks::roomCountdownTime, ChallengeModuleMarks::hasNewNotice);
}

void MasterControl::OnRoomNotices(const GetRoomNoticeRes& r) {
    if (!r.success) return;
    for (auto it = r.messages.rbegin(); it != r.messages.rend(); ++it) {
        const nlohmann::json n = nlohmann::json::parse(*it, nullptr, false);
        if (!n.is_object()) continue;
        int action = 0;
        if (auto a = n.find("action"); a != n.end()) kh_record::ReadRecord(*a, action);
        if (action == 4) {
            SendCheckOut();
            return;
        }
    }
    // A custom room's member kicked while away from the room's view is out as well; left
    // in the room he could not start a match. Challenge rooms keep a kicked member.
    if (InRoom() && player && RoomNotice::KicksOut(DecodeNotices(r.messages), player->id)) SendCheckOut();
}

engine::Routine MasterControl::CheckRoomSocketConnect() {
    while (RoomSocketStep()) co_await engine::NextFrame{};
}

bool MasterControl::RoomSocketStep() {
    if (player && player->deniedRoom && player->deniedChallenge) return false;
    bool* connect = nullptr;
    bool* notice = nullptr;
    if (InRoom()) {
        connect = &RoomModuleMarks::roomSocketConnect;
        notice = &RoomModuleMarks::hasNewNotice;
    } else if (InChallenge()) {
        connect = &ChallengeModuleMarks::roomSocketConnect;
        notice = &ChallengeModuleMarks::hasNewNotice;
    }
    if (connect && *connect) {
        *connect = false;
        SendRoomCheckIn();
        *notice = true;
    }
    return true;
}

// --- shop, leagues, challenges, counters -------------------------------------------------

void MasterControl::RefreshShopData() {
    if (!player || player->arena <= 0 || !player->daily) return;
    const Daily d = lobbydata::DailyOf(*player);
    if (!d.CheckIsRefresh()) return;
    // Asked again at most every 10 s until a reply brings new daily data.
    player->daily->raw["refreshTs"] = d.refreshTs + ShopPanelMarks::RESET_RETRY_SECONDS;
    ShopPanelMarks::isLoading = true;
    engine::Ref<MasterControl> self(this);
    SendWithNoReply(
        KH_LOBBY_OP(RefreshShopMsg), [] { ShopPanelMarks::isLoading = false; },
        [self](std::shared_ptr<RefreshShopRes> r) {
            if (!r || !r->success) {
                // A refused refresh leaves nothing loading.
                ShopPanelMarks::isLoading = false;
                return;
            }
            if (self && self->player) self->player->UpdateShopInfo(*r);
            // The new day may bring the free chest back: the shop button says so.
            if (self && self->bottomMenu) self->bottomMenu->RefreshTip(0);
            BattlePanel::taskMarkRefresh = true;
            BattlePanel::signMarkRefresh = true;
            ShopPanelMarks::isLoading = false;
            ShopPanelMarks::isRefresh = true;
            SignPopMarks::signRefresh = true;
        },
        player->id);
}

void MasterControl::RefreshLeagueMark() {
    if (!player || player->arena <= 0) return;
    const int64_t now = GameTime::getTime();
    if (LeagueModuleMarks::my_end_time > 0 && LeagueModuleMarks::my_end_time < now) {
        LeagueModuleMarks::my_end_time = 0;
        UpdateMyLeagueData();
    }
    if (LeagueModuleMarks::legion_end_time > 0 && LeagueModuleMarks::legion_end_time < now) {
        LeagueModuleMarks::legion_end_time = 0;
        UpdateLegionLeagueData();
    }
    if (HallPanelMarks::hasJoinOrLeaveLegion && !(bottomMenu && bottomMenu->CheckIsHall())) {
        HallPanelMarks::hasJoinOrLeaveLegion = false;
        UpdateLegionLeagueData();
    }
}

void MasterControl::UpdateMyLeagueData() {
    if (!player) return;
    engine::Ref<MasterControl> self(this);
    std::shared_ptr<Player> p = player;
    OutsiderIO::GetLeagueData(
        [self, p](std::shared_ptr<LeaguePlayers> r) {
            if (!r || !r->success) return;
            if (self) self->OnMyLeague(*r);
            else if (r->leagueChest > 0) {
                p->UpdateLeagueDataInfo(*r);
                KeelhornFileMgr::Instance().SaveMyLeagueRefresh(true);
            }
        },
        player->id);
}

void MasterControl::OnMyLeague(const LeaguePlayers& r) {
    auto& store = KeelhornFileMgr::Instance();
    if (r.leagueChest <= 0) {
        LeagueMark(r.llvl, store.LoadLeagueLv(), r.endTime, &KeelhornFileMgr::SaveMyLeagueRefresh,
                   LeagueModuleMarks::my_end_time);
        return;
    }
    if (player) player->UpdateLeagueDataInfo(r);
    store.SaveMyLeagueRefresh(true);
    if (topInfo) topInfo->RefreshArenaByLeague(r.score, r.arena);
}

void MasterControl::UpdateLegionLeagueData() {
    if (!player) return;
    if (!player->HasLegion()) {
        KeelhornFileMgr::Instance().SaveLegionLeagueRefresh(false);
        return;
    }
    OutsiderIO::GetClanLeagueData(ToRoot(this, &MasterControl::OnLegionLeague), player->id);
}

void MasterControl::OnLegionLeague(const LeagueClans& r) {
    auto& store = KeelhornFileMgr::Instance();
    if (r.leagueChest > 0) store.SaveLegionLeagueRefresh(true);
    else LeagueMark(r.llvl, store.LoadClanLeagueLv(), r.endTime, &KeelhornFileMgr::SaveLegionLeagueRefresh,
                    LeagueModuleMarks::legion_end_time);
}

void MasterControl::CheckChallengeListRefresh() {
    auto& store = KeelhornFileMgr::Instance();
    if (!player || !player->HasLegion() || player->deniedChallenge) {
        store.SaveChallengListInfo({});
        store.SaveChallengListRefresh(false);
        SelectChallengePopMarks::challengeListRefresh = false;
        return;
    }
    OutsiderIO::ListChallengesMsg(ToRoot(this, &MasterControl::OnChallengeList), player->id);
}

void MasterControl::OnChallengeList(const ChallengeRes& r) {
    auto& store = KeelhornFileMgr::Instance();
    const std::vector<std::string> stored = store.LoadChallengListInfo();
    std::vector<std::string> ids;
    for (const ClanInfo& c : r.clans) ids.push_back(c.id);
    const bool same = stored.size() == ids.size() &&
                      std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
                          return std::find(stored.begin(), stored.end(), id) != stored.end();
                      });
    if (!same) {
        store.SaveChallengListRefresh(true);
        store.SaveChallengListInfo(ids);
    }
    SelectChallengePopMarks::challengeListRefresh = store.LoadChallengListRefresh();
}

void MasterControl::RefreshBottomMenuTip() {
    if (!bottomMenu) return;
    if (Player::propHasChange && !bottomMenu->CheckIsShip()) {
        Player::propHasChange = false;
        bottomMenu->RefreshTip(3);
    }
    // No reply says that the free recruit's timer ran out: the counters look at the clock.
    const bool freeCrew = player && player->CheckCrewHaveFreeGain();
    if (freeCrew != freeCrewSeen_) {
        freeCrewSeen_ = freeCrew;
        bottomMenu->RefreshTip(3);
        CrewModuleMarks::needRefreshMark = true;
    }
    if (player && player->HasLegion()) bottomMenu->RefreshTip(1);
    else bottomMenu->HideTip(1);
    if (HallPanelMarks::leagueMarkHasRefresh && !bottomMenu->CheckIsHall()) {
        HallPanelMarks::leagueMarkHasRefresh = false;
        bottomMenu->RefreshTip(2);
    }
}
