// The sandbox battle server, seen from a bare socket: handshake, login,
// preparation and match, the relayed frames, pings, game over, the replay it
// hands out, and each misbehaviour it can be asked for.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "proto/all_msg.pb.h"
#include "tests/integration/battle_server/RawBattleLink.h"
#include "tests/support/Sandbox.h"

namespace {

using battle_server_test::Frame;
using battle_server_test::RawBattleLink;
using testing_support::Sandbox;
using S = Frame::Status;

// Number of the first batch the server sends. Args passes it on the command line, and the tests
// count from it: with a game over at frame 14, batches 10 to 14 make five.
constexpr int kRemoteFrame = 10;

// The extra arguments go after the common ones, so a test that needs another pace or preparation
// time gives the same flag again behind its default, as the 50 ms battle does with the 20 ms here.
std::vector<std::string> Args(std::vector<std::string> extra) {
    std::vector<std::string> a = {"--only", "battle", "--battle-frame-ms", "20", "--battle-prepare-ms", "2000",
                                  "--battle-remote-frame", std::to_string(kRemoteFrame)};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// The process id in the name keeps test processes that run at the same time from sharing a file.
// Callers remove the file before the server starts, so nothing left by an earlier run can be read
// as a result.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "battle_server_" + std::to_string(::getpid()) + "_" + name;
}

// Gives an empty string for a file that can't be opened as well as for an empty one. The replay
// test polls on that: empty means not written yet.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Characters outside the alphabet, line breaks and the = padding among them, are skipped, and bits
// that don't fill a byte at the end are dropped. "TWE=" gives the values 19, 22 and 4, which are
// 18 bits: the bytes of "Ma" and two bits left over.
std::string FromBase64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = value(c);
        if (v < 0) continue;
        // The accumulator is never masked. At most 12 bits are waiting at a time (6 left over plus
        // 6 new), so what the unsigned shift pushes out at the top has been written to the output
        // already.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    return out;
}

// The version is a parameter so that a test can state the one it sets against the server's own. A
// test that needs another account overwrites the user id afterwards.
all_msg::PB_WS_CS_Login Login(const std::string& version = "1.0") {
    all_msg::PB_WS_CS_Login m;
    m.set_user_id("acct-1");
    m.set_version(version);
    return m;
}

// Handshake, login, confirmed pick, start; every frame read on the way lands in seen.
// Returns the running-game message's frame, or a failed status.
Frame RunToStart(RawBattleLink& link, int port, std::vector<Frame>& seen) {
    // The server speaks first, and its greeting is 10 bytes; any other size counts as a failed
    // handshake. The default Frame returned here doesn't compare equal to Ok, which is what the
    // callers assert.
    if (!link.Connect(port) || link.Handshake().size() != 10) return Frame{};
    link.Send(Login());
    Frame f = link.WaitFor(all_msg::MT_PB_WS_SC_PrepareGameInfo, &seen);
    if (f.status != S::Ok) return f;
    all_msg::PB_WS_PlayerShipSelect pick;
    pick.set_player_id(0);
    pick.set_state(all_msg::SHIP_SELECT_STATE_CONFIRM);
    pick.mutable_ship_data()->set_ship_id(7);
    pick.mutable_ship_data()->set_deck_idx(1);
    link.Send(pick);
    f = link.WaitFor(all_msg::MT_PB_WS_SC_StaticGameInfo, &seen);
    if (f.status != S::Ok) return f;
    // The server holds the battle until this request, so no batch can be among the frames gathered
    // in seen so far.
    link.Send(all_msg::PB_WS_CS_StartGame());
    return link.WaitFor(all_msg::MT_PB_WS_SC_DynamicGameInfo, &seen);
}

// The result points into the vector passed in and keeps the order of the stream. Clearing or
// growing that vector leaves the pointers dangling, so callers use them up before they call
// seen.clear().
std::vector<const Frame*> OfId(const std::vector<Frame>& frames, std::uint16_t id) {
    std::vector<const Frame*> out;
    for (const Frame& f : frames)
        if (f.id == id) out.push_back(&f);
    return out;
}

// Packs a command word: the player id at the bottom, bit 8 set, forward from bit 9, turn from bit
// 12 and view from bit 16. The offsets 5 and 1000 keep negative values out of the neighbouring
// bits, so turn must be at least -5, view at least -1000 and forward 0 to 7. TurnWord(0, 5, 2,
// -300) is 256 + (5 << 9) + (7 << 12) + (700 << 16) = 45906688.
std::uint32_t TurnWord(unsigned pid, int forward, int turn, int view) {
    return pid | 1u << 8 | static_cast<unsigned>(forward) << 9 | static_cast<unsigned>(turn + 5) << 12 |
           static_cast<unsigned>(view + 1000) << 16;
}

TEST(BattleServer, AWrongHandshakeReplyIsClosedWithoutAWord) {
    Sandbox sb(Args({}));
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    struct Case {
        const char* what;
        std::string tag;
        bool spoil;
    };
    // Each case spoils one thing: the first only the tag, the second only the derivation, under
    // the tag KH. A server that checked just one of them would fail the other case.
    for (const Case& c : {Case{"wrong tag", "XY", false}, Case{"wrong derivation", "KH", true}}) {
        SCOPED_TRACE(c.what);
        RawBattleLink link;
        ASSERT_TRUE(link.Connect(sb.Port("battle")));
        const std::string greeting = link.Handshake(c.tag, c.spoil);
        ASSERT_EQ(greeting.size(), 10u);
        // The explicit length 6 is needed because the expected bytes end in a zero; built from the
        // literal alone, the string would stop there and hold five. The other four bytes of the
        // greeting are not compared.
        EXPECT_EQ(greeting.substr(0, 6), std::string("KHBS\x01\x00", 6));
        link.Send(Login());
        const Frame f = link.Read(3000);
        // Closed, not Timeout: the server has to drop the connection, and a login sent after the
        // bad reply gets no frame back before it does.
        EXPECT_EQ(f.status, S::Closed);
    }
}

TEST(BattleServer, PlaysOneBattleFromLoginToGameOver) {
    Sandbox sb(Args({"--battle-frame-ms", "50", "--battle-over-frame", "14", "--battle-scenario", "numbered", "--battle-mode", "GM_Escort",
                     "--battle-map-id", "3", "--battle-prepare-frames", "300"}));
    // At 50 ms a frame, frames 10 to 14 last about 250 ms. That leaves time for both pings sent
    // after the start to be answered before the game over.
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    RawBattleLink link;
    ASSERT_TRUE(link.Connect(sb.Port("battle")));
    ASSERT_EQ(link.Handshake().size(), 10u);
    link.Send(Login());

    std::vector<Frame> seen;
    // Login, then the preparation: the game and one record per player.
    ASSERT_EQ(link.WaitFor(all_msg::MT_PB_WS_SC_PrepareGameInfo, &seen).status, S::Ok);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front().id, all_msg::MT_PB_WS_SC_LoginSucceed);
    // WaitFor stores the frame it waited for as the last one in seen, so back() is the preparation
    // message and front() the first frame after the handshake.
    auto prep = seen.back().As<all_msg::PB_WS_SC_PrepareGameInfo>();
    ASSERT_TRUE(prep);
    EXPECT_EQ(prep->mode(), all_msg::GM_Escort);
    EXPECT_EQ(prep->map_id(), 3u);
    EXPECT_EQ(prep->prepare_frames(), 300u);
    EXPECT_EQ(prep->room_state(), all_msg::ROOM_STATE_PREPARE);
    // Player 0 is the client on this link and player 1 the robot on the other team. The records
    // must come in the order of the player ids, with nothing between them.
    for (int i = 0; i < 2; ++i) {
        Frame f = link.Read();
        ASSERT_EQ(f.id, all_msg::MT_PB_WS_SC_PlayerInfo);
        auto pi = f.As<all_msg::PB_WS_SC_PlayerInfo>();
        ASSERT_TRUE(pi);
        EXPECT_EQ(pi->player_id(), static_cast<unsigned>(i));
        ASSERT_TRUE(pi->has_prepare_info());
        EXPECT_EQ(pi->prepare_info().is_you(), i == 0);
        EXPECT_EQ(pi->prepare_info().team(), i == 0 ? all_msg::TEAM_1 : all_msg::TEAM_2);
        EXPECT_EQ(pi->prepare_info().type(), i == 0 ? all_msg::IS_PLAYER : all_msg::IS_ROBOT);
        EXPECT_TRUE(pi->has_static_info());
    }

    // A confirmed pick is relayed, then the match: static records (still
    // pre-game data), the match message, each player's login and activation.
    all_msg::PB_WS_PlayerShipSelect pick;
    pick.set_player_id(0);
    pick.set_state(all_msg::SHIP_SELECT_STATE_CONFIRM);
    pick.mutable_ship_data()->set_ship_id(7);
    pick.mutable_ship_data()->set_deck_idx(1);
    link.Send(pick);
    // Dropping the login and preparation frames makes the echo of the pick the first entry, which
    // the check through seen.front() below relies on.
    seen.clear();
    const Frame matchFrame = link.WaitFor(all_msg::MT_PB_WS_SC_StaticGameInfo, &seen);
    ASSERT_EQ(matchFrame.status, S::Ok);
    // The client starts the match from the preparation message: both agree.
    auto match = matchFrame.As<all_msg::PB_WS_SC_StaticGameInfo>();
    ASSERT_TRUE(match);
    EXPECT_EQ(match->mid(), prep->mid());
    EXPECT_EQ(match->mode(), prep->mode());
    EXPECT_EQ(match->map_id(), prep->map_id());
    EXPECT_EQ(match->total_frames(), prep->total_frames());
    EXPECT_EQ(match->sonar_dis(), prep->sonar_dis());
    auto echo = seen.front().As<all_msg::PB_WS_PlayerShipSelect>();
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->state(), all_msg::SHIP_SELECT_STATE_CONFIRM);
    EXPECT_EQ(echo->ship_data().deck_idx(), 1u);
    const auto statics = OfId(seen, all_msg::MT_PB_WS_SC_PlayerInfo);
    ASSERT_EQ(statics.size(), 2u);
    // The match record of player 0 must carry ship 7, the one confirmed above, so the pick took
    // effect and was not merely echoed.
    EXPECT_EQ(statics[0]->As<all_msg::PB_WS_SC_PlayerInfo>()->static_info().ship_data().ship_id(), 7u);
    std::vector<all_msg::PLAYER_STATUS_TYPE> statuses;
    // Two records for each of the two players. Both logins come before either activation, and only
    // the activation has to bring dynamic info.
    for (int i = 0; i < 4; ++i) {
        auto pi = link.Read().As<all_msg::PB_WS_SC_PlayerInfo>();
        ASSERT_TRUE(pi);
        statuses.push_back(pi->status());
        if (pi->status() == all_msg::ACTIVE_PLAYER_STATUS) {
            ASSERT_TRUE(pi->has_dynamic_info());
            EXPECT_TRUE(pi->dynamic_info().has_ms());
        }
    }
    EXPECT_EQ(statuses, (std::vector<all_msg::PLAYER_STATUS_TYPE>{
                            all_msg::LOGIN_PLAYER_STATUS, all_msg::LOGIN_PLAYER_STATUS,
                            all_msg::ACTIVE_PLAYER_STATUS, all_msg::ACTIVE_PLAYER_STATUS}));

    // Nothing runs before the start request.
    EXPECT_EQ(link.Read(300).status, S::Timeout);
    link.Send(all_msg::PB_WS_CS_StartGame());
    // A plain read instead of WaitFor: the running-game message must be the very next frame after
    // the start request.
    auto dgi = link.Read().As<all_msg::PB_WS_SC_DynamicGameInfo>();
    ASSERT_TRUE(dgi);
    EXPECT_EQ(dgi->remote_frame(), static_cast<unsigned>(kRemoteFrame));

    // Pings both kinds, answered in the running battle.
    all_msg::PB_Ping ping;
    ping.set_user_data("acct-1");
    link.Send(ping);
    all_msg::PB_WS_CS_GameplayPing gping;
    gping.set_lag_frames(2);
    link.Send(gping);

    seen.clear();
    const Frame over = link.WaitFor(all_msg::MT_PB_WS_SC_GameOver, &seen);
    ASSERT_EQ(over.status, S::Ok);
    EXPECT_EQ(OfId(seen, all_msg::MT_PB_Pong).size(), 1u);
    const auto pongs = OfId(seen, all_msg::MT_PB_WS_SC_GameplayPong);
    ASSERT_EQ(pongs.size(), 1u);
    // The pong carries the server's frame number, which can't be below 10 once the battle runs.
    EXPECT_GE(pongs[0]->As<all_msg::PB_WS_SC_GameplayPong>()->server_frame(), static_cast<unsigned>(kRemoteFrame));

    // One batch per frame from the start frame on, in order (the robot's
    // view command carries the frame), the game over after the scripted one.
    const auto batches = OfId(seen, all_msg::MT_PB_WS_MoveCmdExs);
    ASSERT_EQ(batches.size(), 5u);  // frames 10 to 14
    for (std::size_t i = 0; i < batches.size(); ++i) {
        auto b = batches[i]->As<all_msg::PB_WS_MoveCmdExs>();
        ASSERT_TRUE(b);
        ASSERT_EQ(b->movecmds_size(), 2);
        // The low four bits hold the player id, so the first command of a batch is player 0's and
        // the second the robot's.
        EXPECT_EQ(b->movecmds(0) & 15u, 0u);
        // The robot's view equals the frame number, which shows a lost or swapped batch at once:
        // the third batch (i = 2) must hold view 12, stored as 1012 from bit 16 up.
        EXPECT_EQ(b->movecmds(1), TurnWord(1, 0, 0, kRemoteFrame + static_cast<int>(i))) << i;
    }
    auto go = over.As<all_msg::PB_WS_SC_GameOver>();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->frame(), 14u);
    EXPECT_EQ(go->player_scores_size(), 2);
    EXPECT_TRUE(go->has_winner_mvp());

    // The world runs on a little after the game over, then the relay stops.
    int after = 0;
    // The loop ends on the first 500 ms without a frame. That is ten frames at this pace, so a
    // late batch is not taken for the end of the relay.
    for (Frame f = link.Read(500); f.status == S::Ok; f = link.Read(500))
        after += f.id == all_msg::MT_PB_WS_MoveCmdExs;
    EXPECT_EQ(after, 20);
}

TEST(BattleServer, RelaysTheClientsCommandsAndScriptedEventsBeforeTheirBatch) {
    // Slower frames: the client's commands must reach the server before its second batch.
    Sandbox sb(Args({"--battle-frame-ms", "100", "--battle-scenario",
                     std::string(KH_SOURCE_DIR) + "/tests/integration/battle_server/events.json"}));
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    RawBattleLink link;
    std::vector<Frame> seen;
    ASSERT_EQ(RunToStart(link, sb.Port("battle"), seen).status, S::Ok);

    // The client's own frame: fire, move state, packed command (with a
    // wrong player id in the word, which the server replaces by the sender's).
    all_msg::PB_WS_FireCmd fire;
    fire.set_gun_id(3);
    fire.set_type(all_msg::GUN_HE_CANNON);
    fire.set_ang(0.5f);
    fire.add_bullets()->set_distance(40.f);
    link.Send(fire);
    all_msg::PB_WS_MoveState ms;
    ms.set_x(-40.f);
    ms.set_y(1.f);
    link.Send(ms);
    all_msg::PB_WS_MoveCmdEx cmd;
    // The command names the first frame, but which batch it ends up in depends on when the server
    // receives it. The test therefore looks the batch up further down instead of assuming it.
    cmd.set_frame(kRemoteFrame);
    cmd.set_cmd(TurnWord(5, 5, 2, -300));
    link.Send(cmd);

    // What is left in seen starts with the first batch's frames, which makes group i below frame
    // 10 + i.
    seen.clear();
    ASSERT_EQ(link.WaitFor(all_msg::MT_PB_WS_SC_GameOver, &seen).status, S::Ok);

    // Split the stream into frames: everything up to and including a batch.
    std::vector<std::vector<const Frame*>> perFrame(1);
    for (const Frame& f : seen) {
        perFrame.back().push_back(&f);
        // A batch closes its group and opens the next one. The last group thus holds what follows
        // the last batch, the game over included; with the game over at frame 16 there are seven
        // batches and one such tail.
        if (f.id == all_msg::MT_PB_WS_MoveCmdExs) perFrame.emplace_back();
    }
    ASSERT_GE(perFrame.size(), 7u);  // frames 10..16
    auto idsOf = [](const std::vector<const Frame*>& fs) {
        std::vector<int> ids;
        for (const Frame* f : fs) ids.push_back(f->id);
        return ids;
    };
    // The client's frame went out in the first batch the server formed
    // after receiving it; find it by its fire command.
    std::size_t own = perFrame.size();
    // own starts at perFrame.size(), which stands for not found, and the search stops at the first
    // group with a match. Gun id 3 tells the client's shot from the robot's fire command in frame
    // 12.
    for (std::size_t i = 0; i < perFrame.size() && own == perFrame.size(); ++i)
        for (const Frame* f : perFrame[i])
            if (f->id == all_msg::MT_PB_WS_FireCmd && f->As<all_msg::PB_WS_FireCmd>()->gun_id() == 3) own = i;
    // Also fails when the fire command was not found at all. Group 2 already holds scripted
    // events, so only in group 0 or 1 can the client's messages be compared as an exact list.
    ASSERT_LT(own, 2u) << "the client's commands were relayed late";
    // The order on the wire is the fire command (329), the move states (339) and then the batch
    // (338) that closes the frame.
    EXPECT_EQ(idsOf(perFrame[own]), (std::vector<int>{329, 339, 338}));
    auto relayedFire = perFrame[own][0]->As<all_msg::PB_WS_FireCmd>();
    EXPECT_EQ(relayedFire->pid(), 0u);
    EXPECT_FLOAT_EQ(relayedFire->bullets(0).distance(), 40.f);
    auto relayedMs = perFrame[own][1]->As<all_msg::PB_WS_MoveStates>();
    ASSERT_EQ(relayedMs->movestates_size(), 1);
    // The client sent a single move state without an id. The server wraps it in a list and fills
    // in the sender's id.
    EXPECT_EQ(relayedMs->movestates(0).pid(), 0u);
    EXPECT_FLOAT_EQ(relayedMs->movestates(0).x(), -40.f);
    EXPECT_EQ(perFrame[own][2]->As<all_msg::PB_WS_MoveCmdExs>()->movecmds(0), TurnWord(0, 5, 2, -300));

    // Frame 12 (third batch): the explosion stamped 12, the robot's torpedo fire.
    EXPECT_EQ(idsOf(perFrame[2]), (std::vector<int>{342, 329, 338}));
    auto ex = perFrame[2][0]->As<all_msg::PB_WS_SC_Explosion>();
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->frame(), 12u);
    EXPECT_EQ(ex->type(), all_msg::GUN_HE_CANNON);
    ASSERT_EQ(ex->hitted_players_size(), 1);
    EXPECT_EQ(ex->hitted_players(0).hitted_point(), 120u);
    EXPECT_EQ(perFrame[2][1]->As<all_msg::PB_WS_FireCmd>()->type(), all_msg::GUN_TORPEDO);
    // Frame 13: torpedoes announced ahead, stamped 15; the robot's new command.
    auto torps = perFrame[3][0]->As<all_msg::PB_WS_SC_Torpedos>();
    ASSERT_TRUE(torps);
    EXPECT_EQ(torps->frame(), 15u);
    EXPECT_EQ(torps->torpedos(0).id(), 7u);
    // The batch is the last message of its group, and the robot's command is the second in it,
    // after the client's.
    EXPECT_EQ(perFrame[3].back()->As<all_msg::PB_WS_MoveCmdExs>()->movecmds(1), TurnWord(1, 4, -2, 250));
    // Frame 14: the robot's move state before its batch.
    auto botMs = perFrame[4][0]->As<all_msg::PB_WS_MoveStates>();
    ASSERT_TRUE(botMs);
    EXPECT_EQ(botMs->movestates(0).pid(), 1u);
    EXPECT_FLOAT_EQ(botMs->movestates(0).y(), 20.f);
    // The scenario's own game-over frame.
    EXPECT_EQ(seen.back().As<all_msg::PB_WS_SC_GameOver>()->frame(), 16u);
}

// An account's first login into a battle is its first spawn there (the start
// countdown), in its next battle as in its first; the robots' records are not.
// (A login again into a battle it left is the battle server's self-test.)
TEST(BattleServer, EveryBattlesFirstLoginIsItsFirstTime) {
    // Gives one digit per player record, 1 for a first time and 0 for none, so "10" means the
    // client yes and the robot no. Failures come back as text because the fatal ASSERT macros
    // can't be used in a function that returns a value; the comparison then prints the reason.
    auto firstTimes = [](Sandbox& sb, const std::string& account) {
        RawBattleLink link;
        std::string flags;
        if (!link.Connect(sb.Port("battle")) || link.Handshake().size() != 10) return std::string("no link");
        all_msg::PB_WS_CS_Login login = Login();
        login.set_user_id(account);
        link.Send(login);
        if (link.WaitFor(all_msg::MT_PB_WS_SC_PrepareGameInfo).status != S::Ok) return std::string("no preparation");
        for (int i = 0; i < 2; ++i) {
            auto pi = link.Read().As<all_msg::PB_WS_SC_PlayerInfo>();
            if (!pi || !pi->has_static_info()) return flags + "?";
            flags += pi->static_info().is_first_time() ? "1" : "0";
        }
        return flags;
    };
    Sandbox sb(Args({}));
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    // All three calls use one sandbox. The second login of the same account therefore meets a
    // server that has already seen it, and must still count as a first time.
    EXPECT_EQ(firstTimes(sb, "acct-new"), "10");
    EXPECT_EQ(firstTimes(sb, "acct-new"), "10");  // its next battle
    EXPECT_EQ(firstTimes(sb, "acct-other"), "10");
}

TEST(BattleServer, LoginRefusedOrKickedOut) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::uint16_t expect;
        bool closes;
    };
    const Case cases[] = {
        {"refused on request", {"--battle-login", "fail"}, all_msg::MT_PB_WS_SC_LoginFailed, false},
        {"wrong battle version", {"--battle-version", "2.0"}, all_msg::MT_PB_WS_SC_LoginFailed, false},
        {"kicked out at login", {"--battle-login", "kick"}, all_msg::MT_PB_WS_SC_Kickout, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sb(Args(c.args));
        ASSERT_TRUE(sb.Ok()) << sb.Error();
        RawBattleLink link;
        ASSERT_TRUE(link.Connect(sb.Port("battle")));
        ASSERT_EQ(link.Handshake().size(), 10u);
        // The client's version is 1.0 throughout; in the second case the server is started with
        // 2.0, and that mismatch alone brings the refusal.
        link.Send(Login("1.0"));
        const Frame f = link.Read();
        ASSERT_EQ(f.status, S::Ok);
        EXPECT_EQ(f.id, c.expect);
        // A refusal leaves the connection open and silent, while a kick-out closes it. The open
        // case has to sit out its whole wait, so it gets 400 ms; for the close, 3000 ms is only an
        // upper bound.
        EXPECT_EQ(link.Read(c.closes ? 3000 : 400).status, c.closes ? S::Closed : S::Timeout);
    }
}

TEST(BattleServer, MisbehavesOnRequest) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int batchesFirst;  // batches that arrive intact before it
        S then;            // what reading after them gives
        // The length field announced by the broken frame; it is compared only when the expected
        // status is Broken. Cases that leave out this and the next member get 0, and for lastId
        // that means no check.
        std::uint16_t length = 0;
        std::uint16_t lastId = 0;  // a frame that comes just before the end
    };
    // Batches count from frame 10, so a fault at frame 12 lets batches 10 and 11 through (two) and
    // one at frame 11 only batch 10. The two broken lengths lie at the edges: 2 is less than the
    // 4-byte frame header, and 65535 is the most the 16-bit field can hold.
    const Case cases[] = {
        {"close between frames", {"--battle-close-at", "12"}, 2, S::Closed},
        {"broken short length", {"--battle-broken-at", "11"}, 1, S::Broken, 2},
        {"broken long length", {"--battle-broken-at", "11", "--battle-broken-length", "65535"}, 1, S::Broken, 65535},
        {"silence", {"--battle-silent-at", "12"}, 2, S::Timeout},
        {"kick-out while running", {"--battle-kick-at", "11"}, 1, S::Closed, 0, all_msg::MT_PB_WS_SC_Kickout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sb(Args(c.args));
        ASSERT_TRUE(sb.Ok()) << sb.Error();
        RawBattleLink link;
        std::vector<Frame> seen;
        ASSERT_EQ(RunToStart(link, sb.Port("battle"), seen).status, S::Ok);
        int batches = 0;
        std::uint16_t lastId = 0;
        Frame f;
        // f is declared outside the loop because its last status, the one that ended the loop, is
        // the result under test. The 1500 ms are far more than the 20 ms between batches, so a
        // timeout means that the server went quiet.
        for (f = link.Read(1500); f.status == S::Ok; f = link.Read(1500)) {
            batches += f.id == all_msg::MT_PB_WS_MoveCmdExs;
            lastId = f.id;
            if (c.then == S::Timeout && batches == c.batchesFirst) {
                // Silence: pings go unanswered too.
                link.Send(all_msg::PB_Ping());
            }
        }
        EXPECT_EQ(batches, c.batchesFirst);
        EXPECT_EQ(f.status, c.then);
        if (c.then == S::Broken) {
            EXPECT_EQ(f.length, c.length);
        }
        if (c.lastId != 0) {
            EXPECT_EQ(lastId, c.lastId);
        }
        // A silent server must keep the socket open; that sets this case apart from the one that
        // closes between frames.
        if (c.then == S::Timeout) {
            EXPECT_FALSE(link.Eof());
        }
    }
}

TEST(BattleServer, NoGreetingMeansNothingAtAll) {
    Sandbox sb(Args({"--battle-no-greeting"}));
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    RawBattleLink link;
    ASSERT_TRUE(link.Connect(sb.Port("battle")));
    std::string greeting;
    // Not one byte may arrive within 1200 ms. The Eof check after it tells a server that keeps
    // quiet from one that hung up.
    EXPECT_FALSE(link.ReadExact(1, greeting, 1200));
    EXPECT_FALSE(link.Eof());
    // A client that answers anyway (missing key bytes read as zero) hears nothing either.
    link.SendReply("");
    link.Send(Login());
    EXPECT_EQ(link.Read(800).status, S::Timeout);
}

TEST(BattleServer, PingsTheClientAndLogsWhatItReceives) {
    const std::string log = TempPath("ping.log");
    std::remove(log.c_str());
    Sandbox sb(Args({"--battle-ping-ms", "100", "--battle-log", log}));
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    RawBattleLink link;
    ASSERT_TRUE(link.Connect(sb.Port("battle")));
    ASSERT_EQ(link.Handshake().size(), 10u);
    // The server pings from the handshake on; no login has been sent at this point.
    const Frame ping = link.WaitFor(all_msg::MT_PB_Ping, nullptr, 3000);
    ASSERT_EQ(ping.status, S::Ok);
    all_msg::PB_Pong pong;
    pong.set_user_data("acct-1");
    link.Send(pong);
    link.Send(Login());
    // Waiting for the answer to the login makes sure that the server has taken in the pong and the
    // login before it is stopped.
    ASSERT_EQ(link.WaitFor(all_msg::MT_PB_WS_SC_LoginSucceed, nullptr, 3000).status, S::Ok);
    // The log is read only after the server has stopped, so no line is still being written. The
    // searches below match its compact JSON, with no space after the colon.
    sb.Stop();
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("\"ev\":\"handshake\""), std::string::npos);
    EXPECT_NE(text.find("\"type\":\"PB_Pong\""), std::string::npos);
    EXPECT_NE(text.find("\"user_id\":\"acct-1\""), std::string::npos);
    std::remove(log.c_str());
}

TEST(BattleServer, HandsOutThePlayedBattleAsReplayContent) {
    const std::string out = TempPath("replay.b64");
    std::remove(out.c_str());
    Sandbox sb(Args({"--battle-over-frame", "12", "--battle-replay-out", out}));
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    RawBattleLink link;
    std::vector<Frame> seen;
    ASSERT_EQ(RunToStart(link, sb.Port("battle"), seen).status, S::Ok);
    link.Send(all_msg::PB_Ping());  // answered, but no part of the replay
    ASSERT_EQ(link.WaitFor(all_msg::MT_PB_WS_SC_GameOver).status, S::Ok);
    std::string text;
    // The game over can reach the client before the replay file is written, so the test polls for
    // up to 100 times 20 ms, about two seconds.
    for (int i = 0; i < 100 && text.empty(); ++i) {
        text = ReadFile(out);
        if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(text.empty());

    // Frames back to back, each a valid frame of a catalogued message.
    const std::string bytes = FromBase64(text);
    std::vector<int> ids;
    std::size_t off = 0;
    // Goes on only while a whole 4-byte header is left, so the reads of p[0] to p[3] stay inside
    // the buffer.
    while (off + 4 <= bytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + off);
        // Length and id are 16-bit, low byte first, and the length includes the header: the bytes
        // 06 00 mean a frame of 6 bytes with a body of 2.
        const std::size_t len = p[0] | p[1] << 8;
        const std::uint16_t id = static_cast<std::uint16_t>(p[2] | p[3] << 8);
        // Must hold before the body is decoded: a smaller length would make len - 4 wrap to a huge
        // size, and a length of 0 would never move off forward.
        ASSERT_GE(len, 4u);
        ASSERT_LE(off + len, bytes.size());
        std::string why;
        EXPECT_TRUE(MsgCatalog::Decode(id, bytes.data() + off + 4, len - 4, &why)) << why;
        ids.push_back(id);
        off += len;
    }
    // One to three stray bytes at the end would also end the loop; this check catches them.
    EXPECT_EQ(off, bytes.size());
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), all_msg::MT_PB_WS_SC_LoginSucceed);
    // The batches that the server still sends after the game over are no part of the replay.
    EXPECT_EQ(ids.back(), all_msg::MT_PB_WS_SC_GameOver);
    auto count = [&](int id) { return std::count(ids.begin(), ids.end(), id); };
    EXPECT_EQ(count(all_msg::MT_PB_WS_SC_StaticGameInfo), 1);
    EXPECT_EQ(count(all_msg::MT_PB_WS_SC_DynamicGameInfo), 1);
    EXPECT_EQ(count(all_msg::MT_PB_WS_MoveCmdExs), 3);  // frames 10 to 12
    EXPECT_EQ(count(all_msg::MT_PB_Pong), 0);
    std::remove(out.c_str());
}

// The bundled skirmish: every kind of server event, each stamped with the
// frame of the batch that follows it, and a kill that adds up.
TEST(BattleServer, ScriptedSkirmishCoversEveryServerEvent) {
    Sandbox sb(Args({"--battle-frame-ms", "10", "--battle-scenario", "skirmish"}));
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    RawBattleLink link;
    std::vector<Frame> seen;
    ASSERT_EQ(RunToStart(link, sb.Port("battle"), seen).status, S::Ok);
    // Records with static info come for the preparation and again for the match. Each one found
    // for player 3 replaces the one before, so the last, with the ship as it enters the battle,
    // gives the hit points.
    std::unique_ptr<all_msg::PB_WS_SC_PlayerInfo> hp;  // the victim's static record
    for (const Frame* f : OfId(seen, all_msg::MT_PB_WS_SC_PlayerInfo)) {
        auto pi = f->As<all_msg::PB_WS_SC_PlayerInfo>();
        if (pi && pi->player_id() == 3 && pi->has_static_info()) hp = std::move(pi);
    }
    seen.clear();
    // The game over comes 300 frames after the start, about 3 s at 10 ms a frame; the 20 s only
    // bound a slow machine.
    const Frame over = link.WaitFor(all_msg::MT_PB_WS_SC_GameOver, &seen, 20000);
    ASSERT_EQ(over.status, S::Ok);

    std::set<int> kinds;
    unsigned batch = kRemoteFrame;  // number of the next batch
    unsigned damageToVictim = 0;
    bool killSeen = false, respawnSeen = false, torpedoHit = false, torpedoGone = false;
    for (const Frame& f : seen) {
        kinds.insert(f.id);
        // Decoding by id gives a generic message, so a single check through reflection covers the
        // frame stamp of every event type. The casts below are valid because the id has just been
        // compared.
        auto msg = MsgCatalog::Decode(f.id, f.body.data(), f.body.size());
        ASSERT_TRUE(msg) << f.id;
        if (f.id == all_msg::MT_PB_WS_MoveCmdExs) {
            EXPECT_EQ(static_cast<all_msg::PB_WS_MoveCmdExs&>(*msg).movecmds_size(), 4);
            ++batch;
            continue;
        }
        // Every event stamp names the batch right after it.
        const auto* frameField = msg->GetDescriptor()->FindFieldByName("frame");
        // Messages without a frame field, or with the field unset, are skipped. The game over is
        // left out because it comes after its own frame's batch: it is stamped 310 when the next
        // batch is already 311.
        if (frameField && msg->GetReflection()->HasField(*msg, frameField) && f.id != all_msg::MT_PB_WS_SC_GameOver) {
            EXPECT_EQ(msg->GetReflection()->GetUInt32(*msg, frameField), batch) << msg->GetTypeName();
        }
        if (f.id == all_msg::MT_PB_WS_SC_Explosion) {
            // Only damage up to the kill is added; hits on the victim after its respawn would
            // spoil the sum compared with its hit points at the end.
            for (const auto& h : static_cast<all_msg::PB_WS_SC_Explosion&>(*msg).hitted_players())
                if (h.hitted_player_id() == 3 && !killSeen) damageToVictim += h.hitted_point();
        }
        if (f.id == all_msg::MT_PB_WS_SC_TorpedoState) {
            const auto& ts = static_cast<all_msg::PB_WS_SC_TorpedoState&>(*msg);
            // The torpedo that hits must name exactly one victim. The one that ends with the
            // dismiss state is tracked apart, since the skirmish has to show both outcomes.
            torpedoHit |= ts.state() == all_msg::TORPEDO_EXPLOSION && ts.hitted_players_size() == 1;
            torpedoGone |= ts.state() == all_msg::TORPEDO_DIMISS;
        }
        if (f.id == all_msg::MT_PB_WS_SC_BattleEvent) {
            const auto& be = static_cast<all_msg::PB_WS_SC_BattleEvent&>(*msg);
            EXPECT_EQ(be.dst_pid(), 3u);
            EXPECT_EQ(be.reborn_secs(), 10u);
            ASSERT_EQ(be.infos_size(), 2);
            EXPECT_EQ(be.infos(0).src_pid(), 0);
            // The first entry, player 0's, carries both the first blood and the deadly shot; the
            // second must not have the deadly shot, so a kill is credited once.
            EXPECT_EQ(be.infos(0).type_mask(), static_cast<unsigned>(all_msg::BET_FIRST_BLOOD | all_msg::BET_DEADLY_SHOT));
            EXPECT_EQ(be.infos(1).type_mask() & all_msg::BET_DEADLY_SHOT, 0u);
            killSeen = true;
        }
        if (f.id == all_msg::MT_PB_WS_SC_PlayerInfo) {
            const auto& pi = static_cast<all_msg::PB_WS_SC_PlayerInfo&>(*msg);
            if (killSeen && pi.player_id() == 3 && pi.status() == all_msg::ACTIVE_PLAYER_STATUS) {
                respawnSeen = true;
                EXPECT_EQ(pi.frame(), batch);
                // The respawn is due at frame 180. The record is stamped with the batch that
                // follows it, and a drop_hp of 0 means that the earlier damage is gone.
                EXPECT_EQ(pi.frame(), kRemoteFrame + 170u);
                EXPECT_TRUE(pi.dynamic_info().has_ms());
                EXPECT_EQ(pi.dynamic_info().drop_hp(), 0u);
            }
        }
    }
    for (int id : {329, 338, 341, 342, 347, 351, 352, 354, 355, 360, 362, 363, 364, 365, 380, 381, 326})
        EXPECT_TRUE(kinds.count(id)) << "no message " << id;
    EXPECT_TRUE(killSeen);
    EXPECT_TRUE(respawnSeen);
    EXPECT_TRUE(torpedoHit);
    EXPECT_TRUE(torpedoGone);
    ASSERT_TRUE(hp);
    EXPECT_EQ(damageToVictim, hp->static_info().ship_data().hp());  // the kill is exactly lethal
    auto go = over.As<all_msg::PB_WS_SC_GameOver>();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->frame(), kRemoteFrame + 300u);
    // Batches 10 to 310 are 301 in number, and the counter stands one past the last, at 311.
    EXPECT_EQ(batch, kRemoteFrame + 301u);  // the game over follows its frame's batch
    EXPECT_EQ(go->player_scores_size(), 4);
    EXPECT_EQ(go->loser_mvp(), 2u);
}

TEST(BattleServer, PickEchoesCarryTheShipsRecordAndRobotsPickConfirmAndSpeak) {
    Sandbox sb(Args({"--battle-players", "4", "--battle-robot-picks", "100", "--battle-prepare-ms", "1500"}));
    // With a step of 100 ms even the last robot has confirmed by 450 ms, well inside the 1500 ms
    // of preparation, so each pick arrives before the match message ends the wait.
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    RawBattleLink link;
    ASSERT_TRUE(link.Connect(sb.Port("battle")));
    ASSERT_EQ(link.Handshake().size(), 10u);
    link.Send(Login());
    std::vector<Frame> seen;
    ASSERT_EQ(link.WaitFor(all_msg::MT_PB_WS_SC_PrepareGameInfo, &seen).status, S::Ok);
    // The client names only the ship and the deck; the echo gives the ship as the server keeps it.
    all_msg::PB_WS_PlayerShipSelect pick;
    pick.set_player_id(0);
    // The client never confirms here, so its echo reads "0 pick" and no "0 confirm" follows. The
    // match starts all the same.
    pick.set_state(all_msg::SHIP_SELECT_STATE_NONE);
    pick.mutable_ship_data()->set_ship_id(1);
    pick.mutable_ship_data()->set_deck_idx(2);
    link.Send(pick);
    seen.clear();
    ASSERT_EQ(link.WaitFor(all_msg::MT_PB_WS_SC_StaticGameInfo, &seen).status, S::Ok);
    std::vector<std::string> picks;
    std::vector<std::string> lines;
    for (const Frame* f : OfId(seen, all_msg::MT_PB_WS_PlayerShipSelect)) {
        auto e = f->As<all_msg::PB_WS_PlayerShipSelect>();
        ASSERT_TRUE(e);
        picks.push_back(std::to_string(e->player_id()) +
                        (e->state() == all_msg::SHIP_SELECT_STATE_CONFIRM ? " confirm" : " pick"));
        EXPECT_EQ(e->ship_data().ship_id(), 1u);
        // Level and parts were not in the client's message, so their presence shows that the
        // server filled them in. The robots' picks are held to the same ship.
        EXPECT_EQ(e->ship_data().level(), 1u);
        EXPECT_EQ(e->ship_data().parts_lvl_size(), 3);
        if (e->player_id() == 0) EXPECT_EQ(e->ship_data().deck_idx(), 2u);
    }
    for (const Frame* f : OfId(seen, all_msg::MT_PB_WS_ChatMsg)) {
        auto c = f->As<all_msg::PB_WS_ChatMsg>();
        ASSERT_TRUE(c);
        lines.push_back(std::to_string(c->player_id()) + " " + c->msg());
    }
    // Robot k picks at (k+1) steps and confirms half a step later, in that order on the wire.
    EXPECT_EQ(picks, (std::vector<std::string>{"0 pick", "1 pick", "1 confirm", "2 pick", "2 confirm", "3 pick",
                                               "3 confirm"}));
    // One line for each robot and none for the client. The lines are gathered apart from the
    // picks, so their place between the picks is not checked.
    EXPECT_EQ(lines, (std::vector<std::string>{"1 Bot1 ready", "2 Bot2 ready", "3 Bot3 ready"}));
}

}  // namespace
