// Pre-game data: player records, ship picks, voice switches, preparation.
#include <gtest/gtest.h>

#include <tuple>

#include "battle/protocol/ReadyGameData.h"
#include "proto/all_msg.pb.h"

namespace {

using namespace all_msg;

// Feeds player records, ship picks, voice switches and preparation messages into the static
// ReadyGameData store and checks what it keeps and which voice hooks it calls. Records and the
// preparation may come in either order; the voice channel is joined once both the preparation and
// the own record are in. The store outlives a test, so the fixture replaces its hooks with
// recorders, resets it before each test and puts the hooks back afterwards.
PlayerInfoPtr Record(uint32_t id, TEAM_TYPE team, bool you, PLAYER_TYPE type = IS_PLAYER) {
    auto p = std::make_shared<PB_WS_SC_PlayerInfo>();
    p->set_player_id(id);
    auto* prep = p->mutable_prepare_info();
    prep->set_is_you(you);
    prep->set_team(team);
    prep->set_type(type);
    return p;
}

// The hooks capture the fixture and read storedHear and storedSpeak when called, so a test could
// change the device's switches midway.
class PreGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can put the hooks back; the lambdas set below point into this
        // fixture and must not be called after it is gone.
        saved = ReadyGameData::Voice();
        ReadyGameData::Voice().loadHear = [this] { return storedHear; };
        ReadyGameData::Voice().loadSpeak = [this] { return storedSpeak; };
        ReadyGameData::Voice().setChannelId = [this](const std::string& mid, int team, bool alone) {
            channels.emplace_back(mid, team, alone);
        };
        ReadyGameData::Voice().sendVoiceState = [this](uint32_t id, bool hear, bool speak) {
            sentVoice.emplace_back(id, hear, speak);
        };
        ReadyGameData::Init();
        // Init leaves the own team and id as they were, so both are reset by hand, or one test's
        // player would leak into the next.
        ReadyGameData::myTeam = TEAM_NEUTRAL;
        ReadyGameData::playerId = 0;
    }
    void TearDown() override {
        ReadyGameData::Voice() = saved;
        ReadyGameData::Init();
    }

    ReadyGameData::VoiceHooks saved;
    bool storedHear = true;
    bool storedSpeak = false;
    std::vector<std::tuple<std::string, int, bool>> channels;
    std::vector<std::tuple<uint32_t, bool, bool>> sentVoice;
};

TEST_F(PreGame, RepeatedRecordOnlyRefreshesItsStaticPart) {
    auto first = Record(3, TEAM_2, true);
    first->mutable_static_info()->set_is_first_time(true);
    ReadyGameData::AddPlayerInfo(first);
    ReadyGameData::AddPlayerInfo(Record(5, TEAM_1, false));
    EXPECT_EQ(ReadyGameData::playerId, 3u);
    EXPECT_EQ(ReadyGameData::myTeam, TEAM_2);

    // The repeat differs from the first record in both parts: the prepare part claims another team
    // and not being the own player, the static part has new values. Just the static part may get
    // through, or the own player would lose its mark and change sides.
    auto again = Record(3, TEAM_1, false);
    again->mutable_static_info()->set_is_first_time(false);
    again->mutable_static_info()->set_team(TEAM_1);
    ReadyGameData::AddPlayerInfo(again);
    ASSERT_EQ(ReadyGameData::GetPlayerInfos().size(), 2u);
    const auto& kept = ReadyGameData::GetPlayerInfoById(3);
    EXPECT_TRUE(kept->prepare_info().is_you());
    EXPECT_EQ(kept->prepare_info().team(), TEAM_2);
    EXPECT_FALSE(kept->static_info().is_first_time());
    EXPECT_EQ(kept->static_info().team(), TEAM_1);
    EXPECT_EQ(ReadyGameData::myTeam, TEAM_2);

    ASSERT_EQ(ReadyGameData::GetSelfPlayerList().size(), 1u);
    // Sides are taken relative to myTeam: with TEAM_2 as the own team, player 5 on TEAM_1 is an
    // enemy.
    EXPECT_EQ(ReadyGameData::GetEmyPlayerList().at(0)->player_id(), 5u);
    EXPECT_EQ(ReadyGameData::GetPlayerInfoById(42), nullptr);
}

TEST_F(PreGame, ShipPickSetsTheChosenDeck) {
    auto p = Record(1, TEAM_1, false);
    // Ship 1002 is there twice, to show that a pick stops at the first slot with its id.
    for (uint32_t ship : {1001u, 1002u, 1002u}) p->mutable_prepare_info()->add_ship_datas()->set_ship_id(ship);
    ReadyGameData::AddPlayerInfo(p);

    PB_WS_PlayerShipSelect pick;
    pick.set_player_id(1);
    pick.set_state(SHIP_SELECT_STATE_CONFIRM);
    pick.mutable_ship_data()->set_ship_id(1002);
    pick.mutable_ship_data()->set_deck_idx(4);
    ReadyGameData::UpdatePlayerInfo(pick);
    // The store shares the record it was given, so the pick shows through p without fetching it
    // again.
    const auto& prep = p->prepare_info();
    EXPECT_EQ(prep.ship_select().state(), SHIP_SELECT_STATE_CONFIRM);
    EXPECT_EQ(prep.ship_datas(0).deck_idx(), 0u);
    EXPECT_EQ(prep.ship_datas(1).deck_idx(), 4u);
    EXPECT_EQ(prep.ship_datas(2).deck_idx(), 0u);  // only the first match

    // A pick for an unknown id must neither fail nor create a record.
    pick.set_player_id(8);  // nobody
    ReadyGameData::UpdatePlayerInfo(pick);
    EXPECT_EQ(ReadyGameData::GetPlayerInfos().size(), 1u);
}

TEST_F(PreGame, OwnVoiceSwitchesComeFromTheDevice) {
    ReadyGameData::AddPlayerInfo(Record(2, TEAM_1, true));
    ReadyGameData::AddPlayerInfo(Record(6, TEAM_2, false));

    // For another player the message is taken as it is, with no look at the device's switches.
    PB_WS_PlayerVoiceChat other;
    other.set_player_id(6);
    other.set_hear(true);
    other.set_speak(true);
    ReadyGameData::UpdatePlayerVoice(other);
    EXPECT_TRUE(ReadyGameData::GetPlayerInfoById(6)->prepare_info().voice_chat().speak());

    // For the own player the device's switches win over the message. If either one differs, the
    // device's pair is sent back: hear on, speak on against the stored on, off sends {2, true,
    // false}. An equal pair sends nothing, so the two ends don't keep answering each other.
    struct Case {
        bool hear, speak;
        bool sendsBack;
    };
    // Stored: hear on, speak off.
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        sentVoice.clear();
        PB_WS_PlayerVoiceChat own;
        own.set_player_id(2);
        own.set_hear(c.hear);
        own.set_speak(c.speak);
        ReadyGameData::UpdatePlayerVoice(own);
        const auto& v = ReadyGameData::GetPlayerInfoById(2)->prepare_info().voice_chat();
        EXPECT_TRUE(v.hear());
        EXPECT_FALSE(v.speak());
        if (c.sendsBack) {
            EXPECT_EQ(sentVoice, (std::vector<std::tuple<uint32_t, bool, bool>>{{2, true, false}}));
        } else {
            EXPECT_TRUE(sentVoice.empty());
        }
    }
}

TEST_F(PreGame, FirstPreparationJoinsTheVoiceChannelOnce) {
    // The own id is 0 here, so 0 has to work as a real player id and can't stand for "no player".
    ReadyGameData::AddPlayerInfo(Record(0, TEAM_1, true));
    ReadyGameData::AddPlayerInfo(Record(1, TEAM_1, false, IS_ROBOT));
    ReadyGameData::AddPlayerInfo(Record(2, TEAM_2, false));
    auto info = std::make_shared<PB_WS_SC_PrepareGameInfo>();
    info->set_mid("room-9");
    info->set_prepare_frames(305);
    ReadyGameData::SetPrePareGameInfo(info);
    // Frames are turned into seconds at ten per second: 305 / 10 = 30.5.
    EXPECT_FLOAT_EQ(ReadyGameData::GetChooseShipTime(), 30.5f);
    EXPECT_EQ(ReadyGameData::GetGameInfo(), info);
    // The only other one on the own side is a robot: alone.
    EXPECT_EQ(channels, (std::vector<std::tuple<std::string, int, bool>>{{"room-9", TEAM_1, true}}));
    EXPECT_EQ(sentVoice, (std::vector<std::tuple<uint32_t, bool, bool>>{{0, true, false}}));

    // A copy, so that changing its frames leaves the first message alone. It still replaces the
    // time to choose, but must not join the channel or send the switches again.
    auto later = std::make_shared<PB_WS_SC_PrepareGameInfo>(*info);
    later->set_prepare_frames(0);
    ReadyGameData::SetPrePareGameInfo(later);
    EXPECT_EQ(channels.size(), 1u);
    EXPECT_EQ(sentVoice.size(), 1u);
    EXPECT_FLOAT_EQ(ReadyGameData::GetChooseShipTime(), 0.0f);
}

// The wire order of the battle server: the preparation message first, then
// the records, the own one among them. The previous battle left its id behind.
TEST_F(PreGame, PreparationBeforeTheRecordsJoinsOnceTheOwnRecordIsIn) {
    // With a leftover id and team in place, the join can't take a set playerId as a sign that the
    // own player is known; it has to wait for a record marked as the own one.
    ReadyGameData::playerId = 7;
    ReadyGameData::myTeam = TEAM_2;
    auto info = std::make_shared<PB_WS_SC_PrepareGameInfo>();
    info->set_mid("room-3");
    ReadyGameData::SetPrePareGameInfo(info);
    EXPECT_TRUE(channels.empty());
    EXPECT_TRUE(sentVoice.empty());
    // A real player of the side that will turn out to be the own one. It comes before the own
    // record, so the join already counts it and passes alone as false, with no second call needed.
    ReadyGameData::AddPlayerInfo(Record(0, TEAM_1, false));
    EXPECT_TRUE(sentVoice.empty());
    ReadyGameData::AddPlayerInfo(Record(1, TEAM_1, true));
    EXPECT_EQ(channels, (std::vector<std::tuple<std::string, int, bool>>{{"room-3", TEAM_1, false}}));
    EXPECT_EQ(sentVoice, (std::vector<std::tuple<uint32_t, bool, bool>>{{1, true, false}}));
    // More records and a second preparation message change nothing.
    ReadyGameData::AddPlayerInfo(Record(2, TEAM_2, false));
    ReadyGameData::SetPrePareGameInfo(info);
    EXPECT_EQ(channels.size(), 1u);
    EXPECT_EQ(sentVoice.size(), 1u);
}

// The channel is set once per battle, and once more when a real team mate's
// record after the own one ends the player's being alone; no more after that.
TEST_F(PreGame, ARealTeamMateAfterTheJoinSetsTheChannelOnceMoreWithCompany) {
    auto info = std::make_shared<PB_WS_SC_PrepareGameInfo>();
    info->set_mid("room-4");
    ReadyGameData::SetPrePareGameInfo(info);
    // The preparation is in already, so this record joins at once, with nobody else on the side:
    // alone is true.
    ReadyGameData::AddPlayerInfo(Record(0, TEAM_1, true));
    ReadyGameData::AddPlayerInfo(Record(1, TEAM_1, false, IS_ROBOT));
    // The first real team mate changes alone to false and sets the channel again. The robot before
    // it didn't count, and the mate, the enemy and the preparation after it change nothing more.
    ReadyGameData::AddPlayerInfo(Record(2, TEAM_1, false));
    ReadyGameData::AddPlayerInfo(Record(3, TEAM_1, false));
    ReadyGameData::AddPlayerInfo(Record(4, TEAM_2, false));
    ReadyGameData::SetPrePareGameInfo(info);
    EXPECT_EQ(channels, (std::vector<std::tuple<std::string, int, bool>>{{"room-4", TEAM_1, true},
                                                                         {"room-4", TEAM_1, false}}));
    // Setting the channel again doesn't send the voice switches again.
    EXPECT_EQ(sentVoice, (std::vector<std::tuple<uint32_t, bool, bool>>{{0, true, false}}));

    // The next battle joins its own channel once again.
    ReadyGameData::Init();
    // After Init the join is open again. Both records are in before the preparation, so one call
    // with company is enough: two calls from the first battle plus one make three.
    ReadyGameData::AddPlayerInfo(Record(0, TEAM_2, true));
    ReadyGameData::AddPlayerInfo(Record(5, TEAM_2, false));
    info->set_mid("room-5");
    ReadyGameData::SetPrePareGameInfo(info);
    EXPECT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels.back(), (std::tuple<std::string, int, bool>{"room-5", TEAM_2, false}));
}

TEST_F(PreGame, ReplayTakesTheFirstRecordAsItsOwn) {
    ReadyGameData::AddPlayerInfo(Record(7, TEAM_2, false));
    ReadyGameData::AddPlayerInfo(Record(8, TEAM_1, false));
    // A replay has no record marked as the own one, so the first is marked and its id and team are
    // taken over. The voice hooks stay untouched, since nobody is there to talk to.
    ReadyGameData::SetPrePareGameInfoForReplay(std::make_shared<PB_WS_SC_PrepareGameInfo>());
    EXPECT_TRUE(ReadyGameData::GetPlayerInfos()[0]->prepare_info().is_you());
    EXPECT_EQ(ReadyGameData::playerId, 7u);
    EXPECT_EQ(ReadyGameData::myTeam, TEAM_2);
    EXPECT_TRUE(channels.empty());
    EXPECT_TRUE(sentVoice.empty());

    // Init clears the records and the preparation, keeps who we are.
    ReadyGameData::Init();
    EXPECT_TRUE(ReadyGameData::GetPlayerInfos().empty());
    EXPECT_EQ(ReadyGameData::GetGameInfo(), nullptr);
    // This is why SetUp has to reset playerId itself.
    EXPECT_EQ(ReadyGameData::playerId, 7u);
}

}  // namespace
