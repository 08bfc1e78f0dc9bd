// Replay content decoding, the feed at each time scale, and the placeholder
// own ship of a replay.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "battle/controller/GameReplay.h"
#include "battle/controller/ReplayToolbarModules.h"
#include "battle/hud/BatUISource.h"
#include "core/GameConfig.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "battle/sim/ReplayWorld.h"
#include "session/LobbyMarks.h"
#include "game/GameMain.h"
#include "game/LoadScene.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Testing.h"
#include "tests/battle/sim/battle/BattleFixture.h"
#include "tests/support/FrameBuilder.h"

namespace battletest {
namespace {

template <class T>
void Add(std::vector<uint8_t>& out, MsgType id, T msg) {
    testing_support::AppendFrame(out, id, std::move(msg));
}

PB_WS_ChatMsg Chat(int n) {
    PB_WS_ChatMsg c;
    c.set_player_id(1);
    c.set_msg("line " + std::to_string(n));
    return c;
}

std::string B64(const std::vector<uint8_t>& b) { return ReplayData::EncodeBase64(b.data(), b.size()); }

TEST(ReplayCamera, ADragMovesTheTargetAndTheMapKeepsIt) {
    const Vec2f right{1, 0}, forward{0, 1};
    // A quarter screen to the right moves the target 125 against the right vector.
    Vec2f t = GameReplay::DragTarget({0, 0}, 0.25f, 0, right, forward, {0, 0}, 10000, 10000);
    EXPECT_FLOAT_EQ(t.x, -125.0f);
    EXPECT_FLOAT_EQ(t.y, 0.0f);
    struct Case {
        float fx, fy, reachTop, reachBottom, w, h, x, y;
    };
    for (const Case& c : std::vector<Case>{
             {-10, -10, 100, 50, 1000, 1000, 450, 400},   // past the far edges: the view's reach and 100 inside
             {10, 10, 100, 50, 1000, 1000, -400, -400},
             {-10, 0, 200, 200, 300, 1000, 0, 0},         // a view wider than the map holds the middle
             {0, -10, 0, 0, 1000, 150, 0, 0},             // a map under 200 high: the middle too
         }) {
        t = GameReplay::DragTarget({0, 0}, c.fx, c.fy, right, forward, {c.reachTop, c.reachBottom}, c.w, c.h);
        EXPECT_FLOAT_EQ(t.x, c.x) << c.fx << "," << c.fy << " on " << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(t.y, c.y) << c.fx << "," << c.fy << " on " << c.w << "x" << c.h;
    }
}

TEST(ReplayCamera, TheCameraGlidesToTheTargetWithinASecond) {
    engine::testkit::ScopedEngine eng;
    GameReplay r{std::string()};
    const float quarter = static_cast<float>(engine::Screen::width()) / 4.0f;
    Vec2f at = r.GetCurCameraMove({quarter, 0}, 0.5f);
    EXPECT_FLOAT_EQ(at.x, -62.5f);
    // A new drag mid-glide starts from where the camera is.
    at = r.GetCurCameraMove({quarter, 0}, 0.0f);
    EXPECT_FLOAT_EQ(r.dragCameraFrom.x, -62.5f);
    EXPECT_FLOAT_EQ(r.dragCameraTo.x, -250.0f);
    for (int i = 0; i < 12; ++i) at = r.GetCurCameraMove({0, 0}, 0.1f);
    EXPECT_FLOAT_EQ(at.x, -250.0f);  // resting on the target
}

TEST(ReplayContent, Base64RoundTripsAndStopsAtForeignCharacters) {
    const std::vector<uint8_t> raw = {0, 1, 2, 250, 251, 252, 7};
    bool clean = false;
    EXPECT_EQ(ReplayData::DecodeBase64(B64(raw) + "\n", &clean), raw);
    EXPECT_TRUE(clean);
    EXPECT_EQ(ReplayData::DecodeBase64("AAEC*+vs", &clean), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_FALSE(clean);
}

// Long content is decoded in whole groups at a time: every road out of a
// group (padding, whitespace, a foreign character, the byte bound) must leave
// the same bytes and the same verdict wherever it falls.
TEST(ReplayContent, Base64GivesTheSameBytesWhereverTheContentTurns) {
    std::vector<uint8_t> raw(300);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::string text = B64(raw);  // 400 characters, no padding
    const auto first = [&](size_t n) { return std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<long>(n)); };
    struct Case {
        const char* name;
        std::string text;
        size_t maxBytes;
        std::vector<uint8_t> bytes;
        bool clean;
    };
    const Case cases[] = {
        {"whole", text, SIZE_MAX, raw, true},
        {"line breaks inside", text.substr(0, 10) + "\r\n" + text.substr(10, 190) + " \t" + text.substr(200), SIZE_MAX,
         raw, true},
        {"leading and trailing blanks", "  " + text + "\n\n", SIZE_MAX, raw, true},
        {"foreign character late", text.substr(0, 397) + "-" + text.substr(398), SIZE_MAX, first(297), false},
        {"foreign character ending a group", text.substr(0, 399) + "-", SIZE_MAX, first(299), false},
        {"foreign character at the start", "-" + text, SIZE_MAX, {}, false},
        {"padding then more text", text.substr(0, 202) + "==" + text.substr(204), SIZE_MAX, first(151), false},
        {"a lone '=' inside a group", text.substr(0, 101) + "=" + text.substr(102), SIZE_MAX, first(75), false},
        {"padded end", B64(first(299)), SIZE_MAX, first(299), true},
        {"padding and a line break", B64(first(298)) + "\n", SIZE_MAX, first(298), true},
        {"half a group at the end", text.substr(0, 398), SIZE_MAX, first(298), true},
        {"bound inside a group", text, 100, first(100), true},
        {"bound on a group", text, 99, first(99), true},
        {"bound before a foreign character", text.substr(0, 12) + "*" + text.substr(13), 9, first(9), true},
        {"bound of one byte", text, 1, first(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool clean = !c.clean;
        EXPECT_EQ(ReplayData::DecodeBase64(c.text, &clean, c.maxBytes), c.bytes);
        EXPECT_EQ(clean, c.clean);
    }
}

TEST(ReplayContent, FramesBackToBackAndWhatACutOrBrokenEndLeaves) {
    std::vector<uint8_t> two;
    Add(two, MT_PB_WS_ChatMsg, Chat(1));
    PB_WS_SC_GameOver over;
    over.set_frame(321);
    Add(two, MT_PB_WS_SC_GameOver, over);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t frames;
        bool stopped;
    };
    std::vector<uint8_t> cutHeader = two, cutBody = two, broken = two;
    cutHeader.insert(cutHeader.end(), {9, 0});  // half a header
    Add(cutBody, MT_PB_WS_ChatMsg, Chat(2));
    cutBody.resize(cutBody.size() - 3);  // the last frame's body cut short
    broken.insert(broken.end(), {2, 0, 0x7c, 1});  // length 2: never a frame
    Add(broken, MT_PB_WS_ChatMsg, Chat(3));
    for (const auto& c : std::vector<Case>{{"whole", two, 2, false},
                                           {"cut header", cutHeader, 2, true},
                                           {"cut body", cutBody, 2, true},
                                           {"broken length", broken, 2, true}}) {
        SCOPED_TRACE(c.name);
        ReplayData::endFrame = 0;
        ReplayData data(B64(c.bytes));
        EXPECT_EQ(data.Remaining(), c.frames);
        EXPECT_EQ(!data.stopReason.empty(), c.stopped);
        EXPECT_EQ(ReplayData::endFrame, 321u);
        auto first = data.GetPacket();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->TOID(), MT_PB_WS_ChatMsg);
        EXPECT_EQ(first->TOMSG<PB_WS_ChatMsg>().msg(), "line 1");
    }
}

// Content past the bounds is cut there, with its reason; the frames that are
// kept come out one by one as they are asked for.
TEST(ReplayContent, SizeAndFrameCountAreBounded) {
    {
        ReplayData data(std::string(ReplayData::kMaxContentChars + 4, 'A'));
        EXPECT_EQ(data.Remaining(), 0u);
        EXPECT_NE(data.stopReason.find("over the"), std::string::npos) << data.stopReason;
    }
    std::vector<uint8_t> tiny;
    for (size_t i = 0; i < ReplayData::kMaxFrames + 10; ++i) tiny.insert(tiny.end(), {4, 0, 0x51, 0x01});
    ReplayData data(B64(tiny));
    EXPECT_EQ(data.Remaining(), ReplayData::kMaxFrames);
    EXPECT_NE(data.stopReason.find("more than"), std::string::npos) << data.stopReason;
    size_t n = 0;
    while (auto p = data.GetPacket()) {
        if (p->TOID() != 337 || p->Length() != 4) {
            ADD_FAILURE() << "frame " << n;
            break;
        }
        ++n;
    }
    EXPECT_EQ(n, ReplayData::kMaxFrames);
    EXPECT_EQ(data.Remaining(), 0u);
}

// Content the replay would find no frame in is told apart from the first
// frame's worth of text alone, as the whole decoding tells it.
TEST(ReplayContent, TheFirstFrameAloneTellsWhetherThereIsAFrame) {
    std::vector<uint8_t> one;
    Add(one, MT_PB_WS_ChatMsg, Chat(1));
    std::vector<uint8_t> widest = {0x02, 0xf0, 0x51, 0x01};  // 61442 bytes: the longest frame there is
    widest.resize(61442, 0x20);
    std::vector<uint8_t> brokenLater = one, cut = one, broken = {2, 0, 0x7c, 1};
    brokenLater.insert(brokenLater.end(), {2, 0, 0x7c, 1});
    cut.resize(cut.size() - 1);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"one frame", B64(one)},
        {"the longest frame", B64(widest)},
        {"a frame, then a broken length", B64(brokenLater)},
        {"a frame, then foreign text", B64(one) + "*?"},
        {"empty", ""},
        {"blank", "  \n "},
        {"cut short", B64(cut)},
        {"the longest frame cut short", B64({widest.begin(), widest.end() - 1})},
        {"broken length", B64(broken)},
        {"not Base64", "!!!! not base64"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const std::string why = ReplayData::NoFrameReason(text);
        const bool frames = ReplayData(text).Remaining() > 0;
        EXPECT_EQ(why.empty(), frames) << why;
    }
    EXPECT_NE(ReplayData::NoFrameReason(std::string(ReplayData::kMaxContentChars + 1, 'A')).find("over the"),
              std::string::npos);
}

// Bytes this process has read from files so far.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long n = 0;
    while (io >> key >> n)
        if (key == "rchar:") return n;
    return -1;
}

// A file over the bound is refused on its size, before a byte of it is read:
// a sparse file of 100 MB that holds nothing.
TEST(ReplayFile, AFileOverTheBoundIsRefusedWithoutBeingRead) {
    const auto dir = engine::testkit::MakeTempDir("replay-file");
    const std::string big = (dir / "big.replay").string();
    { std::ofstream(big, std::ios::binary); }
    ASSERT_EQ(::truncate(big.c_str(), 100LL << 20), 0);
    std::string text = "left over";
    const long long before = BytesRead();
    const std::string error = ReplayData::ReadFile(big, text);
    const long long read = BytesRead() - before;
    EXPECT_NE(error.find("over the"), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
    ASSERT_GE(before, 0);
    EXPECT_LT(read, 1 << 16);  // the size alone was looked at
    // Missing files and folders are refused too.
    EXPECT_NE(ReplayData::ReadFile((dir / "none.replay").string(), text), "");
    EXPECT_NE(ReplayData::ReadFile(dir.string(), text), "");
    std::filesystem::remove_all(dir);
}

// A pipe is read as its writer sends it, in pieces; a pipe nobody writes to
// ends the read with a reason, and the run with it, rather than waiting for a
// writer for good.
TEST(ReplayFile, APipeIsReadAsItsWriterSendsAndOneWithoutAWriterIsGivenUp) {
    const auto dir = engine::testkit::MakeTempDir("replay-pipe");
    const std::string pipe = (dir / "replay.pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const float saved = ReplayData::pipeWaitSeconds;
    ReplayData::pipeWaitSeconds = 0.3f;
    const std::string content(100000, 'Q');
    std::thread writer([&] {
        std::ofstream out(pipe, std::ios::binary);
        for (size_t at = 0; at < content.size(); at += 7000) out.write(content.data() + at, std::min<size_t>(7000, content.size() - at)) << std::flush;
    });
    std::string text;
    EXPECT_EQ(ReplayData::ReadFile(pipe, text), "");
    writer.join();
    EXPECT_EQ(text, content);

    auto read = std::async(std::launch::async, [&] {
        std::string t = "left over";
        std::string why = ReplayData::ReadFile(pipe, t);
        return std::pair{why, t};
    });
    if (read.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits for a writer";
        std::ofstream release(pipe);  // lets the waiting read go
    }
    const auto [why, left] = read.get();
    EXPECT_NE(why.find("nothing came through"), std::string::npos) << why;
    EXPECT_TRUE(left.empty());
    ReplayData::pipeWaitSeconds = saved;
    std::filesystem::remove_all(dir);
}

class Replay : public BattleTest {
public:
    // A recording of a match of four players, then n chat lines.
    std::string Content(int chats, uint32_t mapId = 1) {
        std::vector<uint8_t> b;
        Add(b, MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
        auto prep = Prepare(GM_TeamDeath, 100);
        prep->set_map_id(mapId);
        Add(b, MT_PB_WS_SC_PrepareGameInfo, *prep);
        for (uint32_t id = 0; id < 4; ++id) {
            // The recording client was player 2.
            auto p = worldtest::Player(id + 1, id < 2 ? TEAM_1 : TEAM_2, id == 1);
            Add(b, MT_PB_WS_SC_PlayerInfo, *p);
        }
        auto st = *Static();
        st.set_map_id(mapId);
        Add(b, MT_PB_WS_SC_StaticGameInfo, st);
        for (int i = 0; i < chats; ++i) Add(b, MT_PB_WS_ChatMsg, Chat(i));
        return B64(b);
    }
    void Start(std::string content) {
        replay = std::make_shared<GameReplay>(std::move(content));
        battle = replay;
        Bind();
        replay->timeScale = [this] { return scale; };
    }
    std::shared_ptr<GameReplay> replay;
    float scale = 1.0f;
};

TEST_F(Replay, TheFeedTakesFramesByTimeScale) {
    Start(Content(0));
    EXPECT_EQ(replay->GetState(), BattleState::INIT);
    const size_t all = replay->replayData->Remaining();
    Tick(1);
    EXPECT_EQ(replay->replayData->Remaining(), all - 1);
    scale = 2.0f;
    Tick(1);
    EXPECT_EQ(replay->replayData->Remaining(), all - 3);
    scale = 0.5f;
    Tick(1);
    EXPECT_FLOAT_EQ(replay->TimeScaleOver, -0.5f);
    EXPECT_EQ(replay->replayData->Remaining(), all - 4);
    Tick(1);
    EXPECT_EQ(replay->replayData->Remaining(), all - 4);
    scale = 1.0f;
    // The match message pauses the feed while the battle scene loads.
    while (replay->GetState() == BattleState::INIT) Tick(1);
    EXPECT_EQ(replay->GetState(), BattleState::LOAD);
    // The scene comes up and its HUD asks for the start half a second later.
    for (int i = 0; i < 10 && replay->GetState() == BattleState::LOAD; ++i) Tick(1);
    EXPECT_EQ(replay->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
}

TEST_F(Replay, ThePlaceholderShipIsNeitherSteppedNorShownAndEveryShipFollowsItsCommands) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    ASSERT_EQ(replay->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
    EXPECT_EQ(replay->selfId, 2u);  // the recording client's side
    auto* world = replay->GetRemoteWorld();
    ASSERT_NE(dynamic_cast<ReplayWorld*>(world), nullptr);
    EXPECT_EQ(world->GetPlayerShip()->GetId(), GameReplay::VIEW_PLAYER_ID);
    EXPECT_EQ(world->GetPlayerShip()->GetState(), ObjectState::READY);
    EXPECT_EQ(world->GetAllShips().size(), 4u);
    for (const auto& s : world->GetAllShips()) EXPECT_NE(s->GetId(), GameReplay::VIEW_PLAYER_ID);
    for (const auto& v : replay->GetViewWorld()->GetAllShips()) EXPECT_NE(v->GetId(), GameReplay::VIEW_PLAYER_ID);
    EXPECT_EQ(GameBattle::selfTeamId, TEAM_1);
    // The shown player's ship moves by its recorded command like any other.
    for (uint32_t id = 1; id <= 4; ++id) battle->AddPlayerStates(ActiveStatus(id, 0, 40.0f * id, 0.0f));
    EXPECT_TRUE(world->NeedMove(world->GetShipById(2).get()));
    EXPECT_TRUE(world->NeedMove(world->GetShipById(3).get()));
    EXPECT_EQ(link.ids, std::vector<int>{MT_PB_WS_CS_StartGame});  // goes nowhere else
}

TEST_F(Replay, ARecordedPlayerWhoLeftTheWorldAndLogsInAgainIsShownOnceMore) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    ASSERT_EQ(replay->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
    for (uint32_t id = 1; id <= 4; ++id) battle->AddPlayerStates(ActiveStatus(id, 0, 40.0f * id, 0.0f));
    auto dyn = std::make_shared<PB_WS_SC_DynamicGameInfo>();
    battle->StartRun(dyn);
    auto* world = replay->GetRemoteWorld();
    auto* view = replay->GetViewWorld();
    ASSERT_TRUE(view->GetShipById(4));
    auto frames = [&](int from, int to) {
        for (int f = from; f < to; ++f)
            battle->AddActions(Batch(f, {Cmd(1, 0, 0), Cmd(2, 0, 0), Cmd(3, 0, 0), Cmd(4, 0, 0)}));
    };
    battle->AddPlayerStates(worldtest::Status(4, OFFLINE_PLAYER_STATUS, 1));
    frames(0, 3);
    Tick(10);
    ASSERT_GE(world->GetFrame(), 2);
    ASSERT_FALSE(world->GetShipById(4));
    EXPECT_FALSE(view->GetShipById(4));
    const int at = world->GetFrame() + 2;
    auto login = worldtest::Player(4, TEAM_2, false);
    login->set_status(LOGIN_PLAYER_STATUS);
    login->set_frame(static_cast<uint32_t>(at));
    battle->AddPlayerStates(login);
    battle->AddPlayerStates(ActiveStatus(4, at + 1, 90.0f, 0.0f));
    frames(3, at + 4);
    Tick(20);
    ASSERT_GT(world->GetFrame(), at + 1);
    ASSERT_TRUE(world->GetShipById(4));
    auto shown = view->GetShipById(4);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Ship(), world->GetShipById(4));
}

TEST_F(Replay, AReplayWhoseFramesRunOutEndsWithTheScoreBoard) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    Run();
    Frames(0, 15);
    ASSERT_GT(TickUntil(BattleState::TO_OVER, 400), 0);
    EXPECT_TRUE(replay->cutShort);
    EXPECT_EQ(replay->GetRemoteWorld()->GetFrame(), 15);
    ASSERT_GT(TickUntil(BattleState::END, 100), 0);
    ASSERT_TRUE(replay->batUI && replay->batUI->finalBoard);
    EXPECT_TRUE(replay->batUI->finalBoard->isReplay);
    EXPECT_EQ(Log("RewardPop::Show"), 0);
    EXPECT_TRUE(requests.empty());  // a replay asks the lobby nothing
}

// The feed runs ahead of the world (one recorded frame each rendered frame at
// 30 fps, ten a second for the world), so the game-over message is in long
// before the world reaches its frame. The board lists who was still in the
// water at the game-over frame, as the live battle's did, not who was there
// when the message came in.
TEST_F(Replay, TheScoreBoardListsTheShipsOfTheGameOverFrameNotOfTheMessagesArrival) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    ASSERT_EQ(replay->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
    Run();
    for (uint32_t id = 1; id <= 4; ++id) battle->AddPlayerStates(ActiveStatus(id, 0, 40.0f * id, 0.0f));
    Frames(0, 30);
    battle->AddPlayerStates(worldtest::Status(4, OFFLINE_PLAYER_STATUS, 10));
    battle->SetOverData(Over(20, 1, 0));
    ASSERT_EQ(replay->GetRemoteWorld()->GetShipById(4)->GetId(), 4u);  // still sailing as the message comes in
    // A like recorded after the message comes in before the world's game over.
    auto like = std::make_shared<all_msg::PB_WS_PlayerLike>();
    like->set_player_id(1);
    like->set_dst_player_id(2);
    replay->UpdateLikes(like);
    ASSERT_GT(TickUntil(BattleState::END, 400), 0);
    EXPECT_EQ(replay->GetRemoteWorld()->GetShipById(4), nullptr);
    std::vector<uint32_t> rows;
    for (const auto& r : replay->BattleResData) rows.push_back(r->GetOriginalId());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<uint32_t>{1, 2, 3})) << "the player who left at frame 10 is on the board";
    ASSERT_TRUE(replay->GetResultById(2));
    EXPECT_EQ(replay->GetResultById(2)->byLikes, std::vector<int>{1}) << "the like is kept";
    EXPECT_EQ(replay->GetResultById(1)->toLikes, std::vector<int>{2});
}

// A drag just before the game over: the camera glides on to its target
// through the game-over seconds, from where it is, as it would have in the
// running replay; it does not leap to the target.
TEST_F(Replay, AGlideRunningAtTheGameOverGoesOnFromWhereTheCameraIs) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    Run();
    Frames(0, 30);
    battle->SetOverData(Over(20, 1, 0));
    for (int i = 0; i < 200 && replay->GetRemoteWorld()->GetFrame() < 17; ++i) Tick(1);
    ASSERT_EQ(replay->GetState(), BattleState::RUN_GAME);
    CameraFllow* cam = replay->GetCameraFllow();
    ASSERT_TRUE(cam);
    replay->RefreshDragDelta({static_cast<float>(engine::Screen::width()) / 4.0f, 0.0f});
    Tick(1);
    const Vec2f to = replay->dragCameraTo;
    auto gap = [&] {
        const engine::Vector3 c = cam->transform().position();
        return std::hypot(c.x - to.x, c.z - to.y);
    };
    const float start = gap();
    ASSERT_GT(start, 50.0f);
    ASSERT_GT(TickUntil(BattleState::TO_OVER, 100), 0);
    Tick(1);
    EXPECT_GT(gap(), 5.0f) << "mid-glide at the game over";
    EXPECT_LT(gap(), start);
    Tick(30);
    EXPECT_NEAR(gap(), 0.0f, 1e-3f) << "resting on the target a second after the drag";
}

// The app's road: the file read once, its text moved into the replay, which
// plays it to its end and lets the text go.
TEST_F(Replay, AReplayReadFromItsFilePlaysToItsEnd) {
    const auto dir = engine::testkit::MakeTempDir("replay-file");
    const std::string path = (dir / "good.replay").string();
    const std::string content = Content(3);
    std::ofstream(path, std::ios::binary) << content;
    std::string text;
    ASSERT_EQ(ReplayData::ReadFile(path, text), "");
    EXPECT_EQ(text, content);
    EXPECT_EQ(ReplayData::NoFrameReason(text), "");
    Start(std::move(text));
    EXPECT_FALSE(replay->data.has_value());  // decoded, and the text let go
    EXPECT_EQ(replay->replayData->Remaining(), 7u + 3u);  // the match, then the chat lines
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    Run();
    Frames(0, 15);
    ASSERT_GT(TickUntil(BattleState::END, 500), 0);
    ASSERT_TRUE(replay->batUI && replay->batUI->finalBoard);
    EXPECT_TRUE(replay->batUI->finalBoard->isReplay);
    std::filesystem::remove_all(dir);
}

// Content without one usable frame (not Base64, binary, blank) ends the
// replay at once and leaves for the lobby instead of waiting.
TEST_F(Replay, ContentWithoutAUsableFrameEndsAtOnce) {
    std::vector<uint8_t> binary = {0xff, 0x00, 0x13, 0x37, 0x01};
    int left = 0;
    const auto saved = FlowSeam::toOutSider;
    FlowSeam::toOutSider = [&] { ++left; };
    for (const std::string& content : {std::string("!!!! not base64 ????"), std::string(binary.begin(), binary.end()),
                                       std::string("   \n\t  "), std::string("AAEC")}) {
        SCOPED_TRACE(content);
        left = 0;
        Start(content);
        EXPECT_EQ(replay->replayData->Remaining(), 0u);
        Tick(2);
        EXPECT_EQ(replay->GetState(), BattleState::FREE);
        EXPECT_EQ(left, 1);
        EXPECT_TRUE(BattlePanelMarks::replayUnplayable);
        BattlePanelMarks::replayUnplayable = false;
    }
    FlowSeam::toOutSider = saved;
}

// Content whose frames end before its battle starts (cut before the match
// message, frames of unknown kinds from another version, a match with no
// battle frame after it), or whose map has no battle scene in this client,
// leaves for the lobby within a bounded time instead of holding the loading
// screen or a still battle scene.
TEST_F(Replay, ContentThatEndsBeforeItsBattleStartsLeaves) {
    std::vector<uint8_t> noMatch;
    Add(noMatch, MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    Add(noMatch, MT_PB_WS_SC_PrepareGameInfo, *Prepare(GM_TeamDeath, 100));
    std::vector<uint8_t> unknown;
    for (int i = 0; i < 6; ++i) Add(unknown, static_cast<MsgType>(5300 + i), Chat(i));
    int left = 0;
    const auto saved = FlowSeam::toOutSider;
    FlowSeam::toOutSider = [&] { ++left; };
    for (const auto& [name, content, startedState] :
         {std::tuple{"no match", B64(noMatch), BattleState::INIT},
          std::tuple{"unknown kinds", B64(unknown), BattleState::INIT},
          std::tuple{"no battle frame", Content(0), BattleState::WAIT_FIRST_DYNGAMEINFO},
          std::tuple{"a map with no battle scene", Content(0, 999), BattleState::INIT}}) {
        SCOPED_TRACE(name);
        left = 0;
        Start(content);
        for (int i = 0; i < 20 && replay->GetState() != startedState; ++i) Tick(1);
        ASSERT_EQ(replay->GetState(), startedState);
        const int bound = static_cast<int>(GameReplay::stallLimit / 0.1f) + 20;
        for (int i = 0; i < bound && left == 0; ++i) Tick(1);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(replay->GetState(), BattleState::FREE);
        EXPECT_TRUE(replay->endedBeforeStart);
        EXPECT_TRUE(BattlePanelMarks::replayUnplayable);  // the lobby's list says so
        BattlePanelMarks::replayUnplayable = false;
        Tick(5);
        EXPECT_EQ(left, 1);  // once
    }
    FlowSeam::toOutSider = saved;
}

// The start of a replay as the viewer sees it: player 1's ship in the middle
// of the picture, sounds heard from just above the water, no steering and no
// start hint left over once the countdown is done.
TEST_F(Replay, TheStartLooksAtPlayerOnesShipWithNoSteeringAndTheHintGoes) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    ASSERT_EQ(replay->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
    Run();
    Frames(0, 100);
    CameraFllow* cam = replay->GetCameraFllow();
    ASSERT_TRUE(cam && cam->cam);
    auto first = replay->GetViewWorld()->GetShipById(1);
    ASSERT_TRUE(first);
    bool placed = false;
    for (int i = 0; i < 10 && !placed; ++i) {
        Tick(1);
        placed = replay->replayListener.get() != nullptr;
    }
    ASSERT_TRUE(placed);
    auto inView = [&](float margin) {
        const Vec2f g = first->GetPos();
        const engine::Vector3 v = cam->cam->WorldToViewportPoint({g.x, 0.0f, g.y});
        SCOPED_TRACE(testing::Message() << "viewport " << v.x << ", " << v.y << ", " << v.z);
        EXPECT_GT(v.z, 0.0f);
        EXPECT_NEAR(v.x, 0.5f, margin);
        EXPECT_NEAR(v.y, 0.5f, margin);
    };
    inView(0.02f);
    // The camera's own listener gave way to one 5 above the water under it.
    EXPECT_FALSE(cam->gameObject().GetComponent<engine::AudioListener>());
    engine::GameObject* ear = replay->replayListener.get();
    EXPECT_EQ(ear->name, "ReplayListener");
    EXPECT_EQ(ear->transform().parent(), &cam->transform());
    EXPECT_TRUE(ear->GetComponent<engine::AudioListener>());
    EXPECT_FLOAT_EQ(ear->transform().position().y, 5.0f);
    EXPECT_NEAR(ear->transform().position().x, cam->transform().position().x, 1e-3f);
    // Past the countdown: the ship is still in the picture, nobody steers and the hint is gone.
    Tick(60);
    ASSERT_EQ(replay->GetState(), BattleState::RUN_GAME);
    inView(0.3f);
    ASSERT_TRUE(replay->pc);
    EXPECT_FALSE(replay->pc->gameObject().activeInHierarchy());
    auto* start = Hub()->startUI.get();
    ASSERT_TRUE(start && !start->startHint.empty());
    for (const auto& h : start->startHint) EXPECT_FLOAT_EQ(h->finalAlpha(), 0.0f) << h->text();
    // The built-in camera curves came with the replay.
    EXPECT_TRUE(replay->cameraConfig);
}

// Every recorded ship carries its label; the replay camera shows those within the
// battle's sight of it. Recorded chat has no room to go to: no line on the feed.
TEST_F(Replay, ShipLabelsShowWithinSightOfTheCameraAndRecordedChatStaysOff) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    ASSERT_EQ(replay->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
    Run();
    Frames(0, 100);
    Tick(60);
    ASSERT_EQ(replay->GetState(), BattleState::RUN_GAME);
    auto* view = replay->GetViewWorld();
    auto label = [&](int id) -> engine::GameObject* {
        auto v = view->GetShipById(id);
        return v && v->GetShipUI() ? &v->GetShipUI()->gameObject() : nullptr;
    };
    // Ships 1 and 2 (the shown side's own) are active; ship 4 never came alive.
    for (int id : {1, 2}) {
        ASSERT_TRUE(label(id)) << id;
        EXPECT_TRUE(label(id)->activeSelf()) << id;
    }
    ASSERT_TRUE(label(4));
    EXPECT_FALSE(label(4)->activeSelf());
    // The camera rides high above the water: a sight shorter than its height shows none.
    const float sight = GameConfig::LockDis;
    GameConfig::LockDis = 60.0f;
    Tick(2);
    for (int id : {1, 2}) EXPECT_FALSE(label(id)->activeSelf()) << id;
    GameConfig::LockDis = sight;
    Tick(2);
    EXPECT_TRUE(label(1)->activeSelf());
    // A teammate's recorded line reaches no chat room and no feed.
    auto* hub = Hub();
    ASSERT_TRUE(hub && hub->killTipGrid);
    const size_t before = hub->killTipGrid->transform().childCount();
    BatNet::Instance().HandleMessage(NetPacket::Build(MT_PB_WS_ChatMsg, Chat(7)));
    Tick(2);
    EXPECT_EQ(hub->killTipGrid->transform().childCount(), before);
    EXPECT_EQ(replay->GetLeavePlayerIds(), nullptr);
}

// A recorded player who leaves and comes back (or joins late) is on the replay's
// map again, as in the battle itself.
TEST_F(Replay, AShipThatJoinsDuringTheReplayIsOnTheMap) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    ASSERT_EQ(replay->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
    Run();
    Frames(0, 100);
    Tick(60);
    ASSERT_EQ(replay->GetState(), BattleState::RUN_GAME);
    auto* map = Hub() ? Hub()->battleMap.get() : nullptr;
    ASSERT_TRUE(map && map->isInit);
    auto marks = [&](uint32_t id) {
        return std::count_if(map->shipPoints.begin(), map->shipPoints.end(),
                             [id](const BattleMap::MapShip& m) { return m.id == id; });
    };
    ASSERT_EQ(marks(1), 1);
    EXPECT_TRUE(map->IsVisible(1));
    auto* view = replay->GetViewWorld();
    view->RemoveShipById(1);
    Tick(2);
    EXPECT_EQ(marks(1), 0);
    EXPECT_FALSE(map->IsVisible(1));
    view->AddPlayer(replay->GetRemoteWorld()->GetShipById(1));
    Tick(2);
    EXPECT_EQ(marks(1), 1);
    // Shown once its view is alive again, as every live ship of a replay.
    auto back = view->GetShipById(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(map->IsVisible(1), !back->IsUIDead());
    // The shown player's ship comes back as the shown one: white, over the others.
    const uint32_t shown = replay->selfId;
    view->RemoveShipById(static_cast<int>(shown));
    Tick(2);
    view->AddPlayer(replay->GetRemoteWorld()->GetShipById(static_cast<int>(shown)));
    Tick(2);
    ASSERT_EQ(marks(shown), 1);
    for (const auto& m : map->shipPoints)
        if (m.id == shown) {
            ASSERT_TRUE(m.point);
            EXPECT_EQ(m.point->color, (engine::Color{1, 1, 1, 1}));
            EXPECT_EQ(m.point->depth, map->baseDepth + 2);
        }
}

// The shown player's wedge on the map turns with his recorded view, as the
// own wedge does in the battle, not left at its set-up heading.
TEST_F(Replay, TheShownShipsWedgeOnTheMapTurnsWithItsRecordedView) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    ASSERT_EQ(replay->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
    Run();
    Frames(0, 20);
    Tick(30);
    ASSERT_EQ(replay->GetState(), BattleState::RUN_GAME);
    auto* map = Hub() ? Hub()->battleMap.get() : nullptr;
    ASSERT_TRUE(map && map->isInit);
    engine::Transform* wedge = map->selfSight.get();
    ASSERT_TRUE(wedge);
    const engine::Quaternion atSetUp = wedge->rotation();
    auto shown = replay->GetRemoteWorld()->GetShipById(static_cast<int>(replay->selfId));
    ASSERT_TRUE(shown);
    // The shown player looks half a turn aside.
    const uint32_t id = replay->selfId;
    for (int f = 20; f < 60; ++f)
        battle->AddActions(Batch(f, {Cmd(0, 0, 0), Cmd(1, 0, 0), Cmd(id, 0, 0, 500), Cmd(3, 0, 0), Cmd(4, 0, 0)}));
    Tick(60);
    ASSERT_GT(std::fabs(shown->GetViewAngle()), 1.0f);
    const float mapRot = map->transform().localEulerAngles().z;
    const engine::Quaternion want = engine::Quaternion::Euler(0.0f, 0.0f, shown->GetViewAngle() * 57.29578f + mapRot);
    EXPECT_LT(engine::Quaternion::Angle(wedge->rotation(), want), 0.5f);
    EXPECT_GT(engine::Quaternion::Angle(wedge->rotation(), atSetUp), 45.0f);
}

// The curves of the camera configuration shape the drag and the glide.
TEST(ReplayCamera, TheConfigurationsCurvesShapeTheStepAndTheGlide) {
    engine::testkit::ScopedEngine eng;
    GameReplay r{std::string()};
    r.cameraConfig = std::make_shared<GameReplayCameraConfig>();
    r.cameraConfig->DragCurve = ViewCurve{{0.0f, 0.0f}, {1.0f, 2.0f}};   // twice the step
    r.cameraConfig->SmoothCurve = ViewCurve{{0.0f, 0.0f}, {0.5f, 1.0f}};  // there in half a second
    const float quarter = static_cast<float>(engine::Screen::width()) / 4.0f;
    Vec2f at = r.GetCurCameraMove({-quarter, 0}, 0.25f);
    EXPECT_FLOAT_EQ(r.dragCameraTo.x, 250.0f);  // a left drag keeps its sign
    EXPECT_FLOAT_EQ(at.x, 125.0f);
    at = r.GetCurCameraMove({0, 0}, 0.25f);
    EXPECT_FLOAT_EQ(at.x, 250.0f);
    // The built-in object carries the component and its curves.
    RegisterReplayToolbar(engine::ComponentRegistry::Instance());
    auto loaded = GameReplayCameraConfig::Load();
    ASSERT_TRUE(loaded);
    EXPECT_GT(loaded->SmoothCurve.Evaluate(0.2f), 0.2f);  // it eases out
    EXPECT_FLOAT_EQ(loaded->SmoothCurve.Evaluate(1.0f), 1.0f);
}

// Record mode, for filming on a desktop: F1 switches it, the keys and the
// mouse move the camera in place of the drag, F3 hides the world labels.
TEST_F(Replay, RecordModeMovesTheCameraByKeysAndMouse) {
    Start(Content(0));
    for (int i = 0; i < 20 && replay->GetState() != BattleState::WAIT_FIRST_DYNGAMEINFO; ++i) Tick(1);
    Run();
    Frames(0, 200);
    Tick(5);
    ASSERT_EQ(replay->GetState(), BattleState::RUN_GAME);
    CameraFllow* cam = replay->GetCameraFllow();
    ASSERT_TRUE(cam);
    auto press = [&](engine::KeyCode k) {
        engine::Input::KeyDown(k);
        Tick(1);
        engine::Input::KeyUp(k);
        Tick(1);
    };
    press(engine::KeyCode::F1);
    ASSERT_TRUE(replay->recordMode);
    const engine::Vector3 before = cam->transform().position();
    const engine::Vector3 ahead = cam->transform().forward();
    engine::Input::KeyDown(engine::KeyCode::W);
    engine::Input::MoveAxis("Mouse ScrollWheel", 0.5f);
    Tick(20);
    engine::Input::KeyUp(engine::KeyCode::W);
    Tick(1);
    EXPECT_FLOAT_EQ(replay->fovScale, 0.5f);
    const engine::Vector3 moved = cam->transform().position() - before;
    EXPECT_GT(moved.x * ahead.x + moved.y * ahead.y + moved.z * ahead.z, 0.5f);
    // A drag does nothing while recording.
    Tick(25);  // the free camera settles
    const engine::Vector3 still = cam->transform().position();
    replay->RefreshDragDelta({400.0f, 0.0f});
    Tick(10);
    EXPECT_NEAR((cam->transform().position() - still).magnitude(), 0.0f, 0.5f);
    const int mask = cam->cam->cullingMask;
    press(engine::KeyCode::F3);
    EXPECT_EQ(cam->cam->cullingMask, mask ^ (1 << GameReplay::UIWORLD_LAYER));
    EXPECT_FALSE(engine::Cursor::visible);  // the free camera hides the pointer
    press(engine::KeyCode::F1);
    EXPECT_FALSE(replay->recordMode);
    EXPECT_TRUE(engine::Cursor::visible);
    EXPECT_EQ(replay->GetState(), BattleState::RUN_GAME);  // all of it while the replay ran
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

// The road the app takes: the core opens the replay, the authored loading
// scene's screen runs its start and lets the battle scene in.
class ReplayThroughLoading : public Replay {
public:
    void SetUp() override {
        Replay::SetUp();
        RegisterCoreFlowComponents(engine::ComponentRegistry::Instance());
        engine::SceneManager::RegisterScene(
            GameCore::SCENE_LOADING,
            {{"objects", {{{"name", "LoadScene"}, {"components", {{{"type", "LoadScene"}}}}}}}});
        InstallReplaySeam();
        LoadScene::ResetSteering();
        // Were the lobby asked for a running battle, it would answer "none".
        reply = {{"success", true}, {"ts", 1700000000}, {"serverUrl", "END"}};
    }
    void TearDown() override {
        LoadScene::ResetSteering();
        Replay::TearDown();
    }
    void Open(const std::string& content) {
        GameCore::Instance().ToReplay(content);
        replay = std::dynamic_pointer_cast<GameReplay>(GameCore::Instance().battle);
        ASSERT_NE(replay, nullptr);
        battle = replay;
        Bind();
    }
    void PlaysThrough(const std::string& loginId) {
        LoadScene::id = loginId;
        Open(Content(0));
        EXPECT_EQ(replay->GetState(), BattleState::FREE);  // waits for the screen
        ASSERT_GT(TickUntil(BattleState::WAIT_FIRST_DYNGAMEINFO, 400), 0);
        ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "battelSea_1");
        EXPECT_TRUE(requests.empty());  // no match poll on the way
    }
};

// Logged in, as in the app; and without a login, as the headless runner plays it.
TEST_F(ReplayThroughLoading, TheScreenStartsTheReplayAndGoesOnToItsBattleScene) { PlaysThrough("acc-1"); }
TEST_F(ReplayThroughLoading, AReplayNeedsNoLoginToGetThrough) { PlaysThrough(""); }

// A recording of a map whose battle scene this client lacks: back to the
// lobby's list, which says it could not be read, with no dialog of a lost
// link and no restart.
TEST_F(ReplayThroughLoading, AMapWithNoBattleSceneGoesBackToTheLobby) {
    int left = 0;
    const auto saved = FlowSeam::toOutSider;
    FlowSeam::toOutSider = [&] { ++left; };
    LoadScene::id = "acc-1";
    Open(Content(0, 999));
    for (int i = 0; i < 400 && left == 0 && TipTools::dialogs.empty(); ++i) Tick(1);
    FlowSeam::toOutSider = saved;
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(TipTools::dialogs.empty()) << TipTools::dialogs.back().text;
    EXPECT_TRUE(replay->endedBeforeStart);
    EXPECT_TRUE(BattlePanelMarks::replayUnplayable);
    BattlePanelMarks::replayUnplayable = false;
    TipTools::Reset();
}

}  // namespace
}  // namespace battletest
