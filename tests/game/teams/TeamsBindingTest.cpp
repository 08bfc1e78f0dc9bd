// Team, room and legion membership on GameCore, and the binding of the
// account to a platform account with its switch dialogs.
#include "../flow/FlowFixture.h"

#include "session/LobbyMarks.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "widgets/Label.h"

namespace {

using nlohmann::json;

struct Teams : FlowFixture {
    struct Sent {
        std::string path;
        json params;
        HttpConnection::Reply done;
    };
    std::vector<Sent> sent;
    std::vector<std::string> menu;
    GameCore* core = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        HttpConnection::transport = [this](const std::string& path, const json& params, HttpConnection::Reply done) {
            sent.push_back({path, params, std::move(done)});
        };
        core = &GameCore::Instance();
        core->pd = std::make_shared<Player>();
        core->pd->id = "me";
        core->loginInfo = std::make_shared<LoginInfo>();
        core->loginInfo->loginType = 0;
        core->SetSwitchMenuUIListenner([this](const std::string& id) { menu.push_back(id); }, nullptr, nullptr);
        HttpConnection::Instance().Init();
    }
    void Pump() { HttpConnection::Instance().Update(); }
    void Answer(const json& reply) {
        ASSERT_FALSE(sent.empty());
        auto done = std::move(sent.front().done);
        sent.erase(sent.begin());
        done(reply);
        Pump();
    }
    // The platform id "G2" is bound to the account "other": a guest or channel
    // identity goes on to ask for that account's profile.
    void FindOtherAccount() {
        core->CheckGameCenterID("G2");
        Pump();
        Answer(json{{"success", true}, {"ts", 1}, {"id", "other"}});
        Pump();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, "getPlayerInfo");
    }
};

TEST_F(Teams, LeavingATeamNamesItOrAny) {
    core->SetTeamId("t1");
    core->LeaveTeam(std::string("t2"));
    EXPECT_TRUE(core->HasInTeam("t1"));
    core->LeaveTeam();
    EXPECT_FALSE(core->HasInTeam());
    EXPECT_EQ(menu, (std::vector<std::string>{"t1", ""}));
}

TEST_F(Teams, ATeamBattleLeavesTheRestartOfAFailedRequestUp) {
    int matchPops = 0;
    core->showMatchPop = [&] { ++matchPops; };
    core->SetTeamId("t1");
    TipTools::ShowRestartDailog("Warning", "DATA_ERR", [] {});
    core->StartTeamBattle("t1");
    EXPECT_EQ(matchPops, 0);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs.back().text, "DATA_ERR");
    // Any other dialog gives way to the battle.
    TipTools::Reset();
    TipTools::ShowDailog("Warning", "TEAM_MATCH_FAILED", true, nullptr, nullptr, [] {}, true, true);
    core->StartTeamBattle("t1");
    EXPECT_EQ(matchPops, 1);
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_FALSE(core->HasInTeam());
    core->showMatchPop = nullptr;
}

TEST_F(Teams, RoomMembershipNeedsARoomAndNoBar) {
    Player& p = *core->pd;
    p.teamMode = 1;
    EXPECT_FALSE(core->CheckInRoom());  // no room id
    p.roomId = "r1";
    EXPECT_TRUE(core->CheckInRoom());
    EXPECT_FALSE(core->CheckInChallenge());
    p.deniedRoom = true;
    EXPECT_FALSE(core->CheckInRoom());
    p.teamMode = 2;
    EXPECT_TRUE(core->CheckInChallenge());
}

TEST_F(Teams, LeavingTheLegionClearsItLocally) {
    Player& p = *core->pd;
    p.clan = "c1";
    p.clanName = "Harbor";
    p.job = 2;
    core->SetTeamId("t1");
    int top = 0;
    core->SetSwitchMenuUIListenner(nullptr, [&top](bool on) { top += on ? 10 : 1; }, nullptr);
    core->LeaveClan();
    EXPECT_FALSE(core->HasClan());
    EXPECT_EQ(p.job, -1);
    EXPECT_FALSE(core->HasInTeam());
    EXPECT_EQ(top, 1);
}

// Before: a legion joined on its acceptance push, or left on a kick, left the
// hall's league and rank tabs as they were ("You have not joined a legion
// yet" under the legion just joined, the old legion pinned after the kick).
TEST_F(Teams, JoiningOrLeavingTheLegionTellsTheHall) {
    core->pd->clan = "c1";
    for (bool join : {true, false}) {
        HallPanelMarks::hasJoinOrLeaveLegion = false;
        if (join) core->JoinClan();
        else core->LeaveClan();
        EXPECT_TRUE(HallPanelMarks::hasJoinOrLeaveLegion) << (join ? "join" : "leave");
    }
    HallPanelMarks::hasJoinOrLeaveLegion = false;
}

// Before: any reply to "bindGameCenter", a refusal too, marked the identity
// as bound to the platform account.
TEST_F(Teams, ARefusedBindLeavesTheIdentityAsItWas) {
    core->CheckGameCenterID("G1");
    Pump();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "findGameCenter");
    Answer(json{{"success", true}, {"ts", 1}});  // no account holds G1
    Pump();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "bindGameCenter");
    EXPECT_EQ(sent[0].params["gameId"]["gcId"], "G1");
    Answer(json{{"success", false}, {"ts", 1}, {"errorCode", 13}});
    EXPECT_EQ(core->loginInfo->loginType, 0);
    EXPECT_EQ(core->loginInfo->gameId.gcId.value_or(""), "");
    EXPECT_TRUE(core->pd->gcId.empty());

    core->CheckGameCenterID("G1");
    Pump();
    Answer(json{{"success", true}, {"ts", 1}});
    Pump();
    Answer(json{{"success", true}, {"ts", 1}});
    EXPECT_EQ(core->loginInfo->loginType, 1);
    EXPECT_EQ(core->loginInfo->gameId.gcId.value_or(""), "G1");
    EXPECT_EQ(core->pd->gcId, "G1");
    EXPECT_EQ(core->pd->statistic["gameCenter"], 1);
}

TEST_F(Teams, APlatformIdAlreadyBoundOrOwnAsksNothingMore) {
    core->pd->gcId = "G1";
    core->CheckGameCenterID("G1");
    Pump();
    EXPECT_TRUE(sent.empty());
    core->CheckGameCenterID("G2");
    Pump();
    Answer(json{{"success", true}, {"ts", 1}, {"id", "me"}});  // bound to this account
    Pump();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(TipTools::dialogs.empty());
}

TEST_F(Teams, AnotherAccountIsOfferedOnlyToGuestAndChannelIdentities) {
    core->loginInfo->loginType = 2;
    core->CheckGameCenterID("G2");
    Pump();
    Answer(json{{"success", true}, {"ts", 1}, {"id", "other"}});
    Pump();
    EXPECT_TRUE(sent.empty());

    core->loginInfo->loginType = 0;
    FindOtherAccount();
    Answer(json{{"success", true}, {"ts", 1}, {"id", "other"}, {"name", "Bea"}, {"arena", 99}});
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs.back().title, "Load Commander?");
    EXPECT_EQ(TipTools::dialogs.back().args, (std::vector<std::string>{"Bea", ""}));  // arena 99: no such arena
    core->ChangeGameCenter();
    EXPECT_EQ(TipTools::dialogs.back().title, "Continue?");
}

// A captain's name is his own text: the offer and its warning show it as
// written, its brackets not read as colours.
TEST_F(Teams, TheOfferedAccountsNameStandsInBothQuestionsAsWritten) {
    FindOtherAccount();
    Answer(json{{"success", true}, {"ts", 1}, {"id", "other"}, {"name", "[FF0000]Red[-] Bea"}, {"arena", 99}});
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    core->ChangeGameCenter();
    ASSERT_EQ(TipTools::dialogs.size(), 2u);
    for (const auto& d : TipTools::dialogs) {
        SCOPED_TRACE(d.title);
        ASSERT_FALSE(d.args.empty());
        EXPECT_EQ(widgets::Label::StripMarkup(d.args[0]), "[FF0000]Red[-] Bea");
    }
}

// The lobby could not give the other account's profile: nothing is offered
// (no "Load Commander?" for a captain without a name).
TEST_F(Teams, ARefusedProfileOffersNoAccount) {
    for (const json& refusal : {json{{"success", false}, {"errorCode", 13}, {"ts", 1}},
                                json{{"success", true}, {"ts", 1}}}) {
        SCOPED_TRACE(refusal.dump());
        FindOtherAccount();
        Answer(refusal);
        EXPECT_TRUE(TipTools::dialogs.empty());
        EXPECT_FALSE(core->tempPd);
    }
}

}  // namespace
