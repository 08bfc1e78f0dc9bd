// Server data applied to a real battle: a scripted match of four ships, running,
// then the input as received frames through the battle-server client's
// handler, so every message reaches the controller and the lockstep world
// with its ships, bodies and views. The first byte picks the road: even, the
// live battle; odd, the same frames played back as replay content after a
// recorded match.
//
// Input after the first byte: records of [u16 LE id][u16 LE body length][body].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "battle/hud/BattleHud.h"
#include "core/StandInLog.h"
#include "battle/protocol/BatNet.h"
#include "battle/protocol/NetPacket.h"
#include "battle/protocol/NetworkManager.h"
#include "battle/protocol/SyncManager.h"
#include "battle/controller/GameBattle.h"
#include "battle/controller/GameReplay.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/ShipDB.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "game/FlowSeamFill.h"
#include "game/GameCore.h"
#include "session/HttpConnection.h"
#include "session/Player.h"
#include "ui/TipTools.h"
#include "proto/all_msg.pb.h"

namespace fs = std::filesystem;
using namespace all_msg;

namespace {

// Sets up the engine, ship table and game hooks once per process, then runs one match per input.
// The input becomes a list of frames, which either go one by one into BatNet between ticks or are
// appended to a recorded match and played by GameReplay. Both roads build their opening from the
// same message helpers and advance through the same Tick. Singletons such as GameCore and BatNet
// outlive an input, so each run installs its own battle and clears shared state first. This path
// is the process's scratch directory, set during initialization and removed at exit.
fs::path g_dir;

// Runs as an exit handler, so it takes the error_code overload: a failed removal is reported in
// ec, which is ignored, instead of being thrown.
void RemoveDir() {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
}

// Drops whatever the client sends, so the live battle needs no connection.
class NullLink : public NetworkManager {
public:
    void SendPacket(const NetPacketPtr&) override {}
};

// Replaces the whole ship table with three entries. The scripted players all sail ship 1; the
// others are there for ids that arrive in the input. The gun list is empty but not null.
void InstallShipTable() {
    auto list = std::make_shared<std::vector<std::shared_ptr<ShipBasePro>>>();
    auto add = [&](int id, float w, float l) {
        auto p = std::make_shared<ShipBasePro>();
        p->ship_id = id;
        p->name = "ship" + std::to_string(id);
        p->ship_type = "CA";
        p->width = w;
        p->length = l;
        p->weapon = std::make_shared<Weapon>();
        p->guns = std::make_shared<std::vector<CannonProperty>>();
        list->push_back(p);
    };
    add(1, 2.0f, 10.0f);
    add(2, 3.0f, 14.0f);
    add(PhysicsPayloadObj::PAYLOAD_SHIP_ID, 4.0f, 8.0f);
    ShipDB::pros = list;
}

// The match settings here must agree with those in Static, which describes the same match later in
// the opening.
PB_WS_SC_PrepareGameInfo Prepare() {
    PB_WS_SC_PrepareGameInfo p;
    p.set_mid("fuzz");
    p.set_type(GAME_TYPE(0));
    p.set_mode(GM_CapturePoint);
    p.set_level(1);
    p.set_map_id(1);
    p.set_total_frames(600);
    p.set_sight_dis(150.0f);
    p.set_match_point(3);
    p.set_region("R1");
    p.set_prepare_frames(0);
    p.set_room_state(ROOM_STATE_BATTLE);
    p.set_sonar_dis(40.0f);
    return p;
}

// Ids 0 and 1 land in TEAM_1, 2 and 3 in TEAM_2. Team and nickname are written to both the prepare
// and the static part, so keep the two alike. The caller marks exactly one record as the own
// player.
PB_WS_SC_PlayerInfo Record(uint32_t id, bool you) {
    const TEAM_TYPE team = id < 2 ? TEAM_1 : TEAM_2;
    PB_WS_SC_PlayerInfo p;
    p.set_player_id(id);
    p.set_status(PREPARE_PLAYER_STATUS);
    auto* pre = p.mutable_prepare_info();
    pre->set_is_you(you);
    pre->set_team(team);
    pre->mutable_user_data()->set_nickname("p" + std::to_string(id));
    auto* st = p.mutable_static_info();
    st->set_team(team);
    st->mutable_user_data()->set_nickname("p" + std::to_string(id));
    auto* sd = st->mutable_ship_data();
    sd->set_ship_id(1);
    sd->set_speed(10.0f);
    sd->set_hp(1000);
    sd->set_repair(60);
    sd->set_torpedo_speed(8.0f);
    st->mutable_crew_data();
    return p;
}

// Places the ships 40 apart on x: ids 0 to 3 stand at 0, 40, 80 and 120, so even the outermost
// pair is closer than the sight distance of 150.
PB_WS_SC_PlayerInfo Active(uint32_t id) {
    PB_WS_SC_PlayerInfo p;
    p.set_player_id(id);
    p.set_status(ACTIVE_PLAYER_STATUS);
    p.set_frame(0);
    auto* ms = p.mutable_dynamic_info()->mutable_ms();
    ms->set_x(40.0f * static_cast<float>(id));
    ms->set_y(0.0f);
    return p;
}

PB_WS_SC_StaticGameInfo Static() {
    PB_WS_SC_StaticGameInfo m;
    m.set_mid("fuzz");
    m.set_type(GAME_TYPE(0));
    m.set_mode(GM_CapturePoint);
    m.set_level(1);
    m.set_map_id(1);
    m.set_total_frames(600);
    m.set_sight_dis(150.0f);
    m.set_match_point(3);
    m.set_region("R1");
    m.set_sonar_dis(40.0f);
    return m;
}

// A frame of a message whose required fields may be left out, as servers send them.
NetPacketPtr FrameOf(MsgType id, const google::protobuf::MessageLite& msg) {
    // The partial form skips the check for required fields, which a message such as the blank
    // login reply may not pass.
    const std::string body = msg.SerializePartialAsString();
    auto p = std::make_shared<NetPacket>(body.size() + 4);
    p->SetIDOnly(static_cast<std::uint16_t>(id));
    p->SetDataOnly(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    // The length counts the 4 header bytes too and goes in low byte first: a 300-byte body gives
    // 304, stored as 30 01 in hex.
    const auto len = static_cast<std::uint16_t>(body.size() + 4);
    p->Bytes()[0] = static_cast<std::uint8_t>(len);
    p->Bytes()[1] = static_cast<std::uint8_t>(len >> 8);
    return p;
}

// Copies the header along with the body, so frames lie back to back in the recording and each
// carries its own length.
void Append(std::vector<std::uint8_t>& out, MsgType id, const google::protobuf::MessageLite& msg) {
    NetPacketPtr p = FrameOf(id, msg);
    out.insert(out.end(), p->Bytes().begin(), p->Bytes().begin() + p->Length());
}

// The input's records as frames, each cut to the frame limit.
std::vector<NetPacketPtr> Records(const std::uint8_t* data, std::size_t size) {
    std::vector<NetPacketPtr> out;
    std::size_t at = 0;
    // The cap bounds the work for one input; records with empty bodies reach it at 16384 bytes.
    while (at + 4 <= size && out.size() < 4096) {
        const auto id = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
        std::size_t len = static_cast<std::size_t>(data[at + 2] | data[at + 3] << 8);
        at += 4;
        // `at` later advances by this cut length, so the rest of a body over the frame limit is
        // read as the next record's header.
        len = std::min({len, size - at, static_cast<std::size_t>(NetBitStream::max_body_length - 2)});
        auto p = std::make_shared<NetPacket>(len + 4);
        p->SetIDOnly(id);
        p->SetDataOnly(data + at, len);
        p->Bytes()[0] = static_cast<std::uint8_t>(len + 4);
        p->Bytes()[1] = static_cast<std::uint8_t>((len + 4) >> 8);
        out.push_back(std::move(p));
        at += len;
    }
    return out;
}

// One rendered frame of 0.05 s: the engine steps first, then the battle gets one Update and one
// FixedUpdate.
void Tick(GameBattle& battle) {
    engine::Engine::Get().Tick(0.05);
    battle.Update();
    battle.FixedUpdate();
}

// Plays the opening by hand, feeds in the frames with ticks in between, then lets the battle run
// on briefly. The local shared_ptr keeps the battle alive until return, even if a message makes
// GameCore let go of it.
void Live(const std::vector<NetPacketPtr>& frames) {
    static NullLink link;
    auto battle = std::make_shared<GameBattle>("acc-fuzz");
    GameCore::Instance().battle = battle;
    BatNet::Instance().Init(battle.get());
    BatNet::Instance().SetLinkForTest(&link);
    // Matches the step in Tick and does not read the real clock, so the same input gets the same
    // frame times.
    battle->frameClock = [] { return 0.05f; };

    // The scripted match, as the server sends it.
    auto hand = [](MsgType id, const google::protobuf::MessageLite& msg) {
        BatNet::Instance().HandleMessage(FrameOf(id, msg));
    };
    hand(MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    hand(MT_PB_WS_SC_PrepareGameInfo, Prepare());
    for (uint32_t id = 0; id < 4; ++id) hand(MT_PB_WS_SC_PlayerInfo, Record(id, id == 0));
    hand(MT_PB_WS_SC_StaticGameInfo, Static());
    // The static info gets a tick of its own before the players turn active.
    Tick(*battle);
    for (uint32_t id = 0; id < 4; ++id) hand(MT_PB_WS_SC_PlayerInfo, Active(id));
    PB_WS_SC_DynamicGameInfo dyn;
    dyn.set_local_frame(0);
    dyn.set_remote_frame(0);
    dyn.set_team1_score(0);
    dyn.set_team2_score(0);
    hand(MT_PB_WS_SC_DynamicGameInfo, dyn);

    // The server's frames, a few per rendered frame, as a link hands them over.
    std::size_t n = 0;
    for (const auto& p : frames) {
        BatNet::Instance().HandleMessage(p);
        // Ticks after frames 4, 8 and so on; with 10 frames the last two are first followed by a
        // tick in the loop below.
        if (++n % 4 == 0) Tick(*battle);
        // Once the battle is FREE the remaining frames are dropped.
        if (battle->GetState() == BattleState::FREE) break;
    }
    // Up to 0.4 s more, so that effects of the last frames get time to play out.
    for (int i = 0; i < 8 && battle->GetState() != BattleState::FREE; ++i) Tick(*battle);

    BatNet::Instance().SetLinkForTest(nullptr);
    GameCore::Instance().battle.reset();
}

// Writes the opening and the input frames into one recording, so the replay reads them itself and
// nothing is handed to BatNet here. The own player is id 1, where the live road uses 0.
void ReplayFrames(const std::vector<NetPacketPtr>& frames) {
    std::vector<std::uint8_t> content;
    Append(content, MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    Append(content, MT_PB_WS_SC_PrepareGameInfo, Prepare());
    for (uint32_t id = 0; id < 4; ++id) Append(content, MT_PB_WS_SC_PlayerInfo, Record(id, id == 1));
    Append(content, MT_PB_WS_SC_StaticGameInfo, Static());
    for (uint32_t id = 0; id < 4; ++id) Append(content, MT_PB_WS_SC_PlayerInfo, Active(id));
    for (const auto& p : frames) content.insert(content.end(), p->Bytes().begin(), p->Bytes().begin() + p->Length());
    auto replay = std::make_shared<GameReplay>(ReplayData::EncodeBase64(content.data(), content.size()));
    GameCore::Instance().battle = replay;
    BatNet::Instance().Init(replay.get());
    replay->frameClock = [] { return 0.05f; };
    // The tick count is bounded because input frames may keep the replay from ever ending: 10
    // frames allow at most 50 ticks.
    for (std::size_t i = 0; i < frames.size() + 40 && replay->GetState() != BattleState::FREE &&
                            replay->GetState() != BattleState::END;
         ++i)
        Tick(*replay);
    GameCore::Instance().battle.reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Malformed bodies are the normal case here, and logging each one would slow the run and flood
    // its output.
    google::protobuf::SetLogHandler(nullptr);
    engine::SetLogLevel(engine::LogLevel::Off);
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "kh_fuzz_world_XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so tmpl holds the real name afterwards. All later
    // paths hang off it, hence the abort on failure.
    if (!::mkdtemp(tmpl.data())) std::abort();
    g_dir = tmpl;
    fs::create_directories(g_dir / "content", ec);
    // Registered after g_dir was constructed, so at exit it runs before g_dir is destroyed.
    std::atexit(RemoveDir);
    // No authored scenes: the stand-in battle scene is the one loaded.
    engine::EngineSettings settings;
    settings.contentDir = g_dir / "content";
    settings.dataDir = g_dir;
    // Two ticks of 0.05 s add up to one fixed step.
    settings.fixedDeltaTime = 0.1f;
    engine::Engine::Reset(settings);
    FileSystem::dataPathOverride = g_dir.string();
    InstallShipTable();
    InstallFlowSeam();
    auto pd = std::make_shared<Player>();
    // The same account id that Live gives its battle.
    pd->id = "acc-fuzz";
    pd->level = 5;
    pd->arena = 2;
    GameCore::Instance().pd = pd;
    RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
    RegisterBattleScenes();
    InstallBattleSeams();
    InstallReplaySeam();
    // The lobby is never answered.
    HttpConnection::transport = [](const std::string&, const nlohmann::json&, HttpConnection::Reply) {};
    // The voice hooks are replaced by ones that do nothing and report false for both settings.
    ReadyGameData::Voice().loadHear = [] { return false; };
    ReadyGameData::Voice().loadSpeak = [] { return false; };
    ReadyGameData::Voice().setChannelId = [](const std::string&, int, bool) {};
    ReadyGameData::Voice().sendVoiceState = [](uint32_t, bool, bool) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The road is picked from the first byte, so there must be one.
    if (size == 0) return 0;
    const bool replay = data[0] & 1;
    const std::vector<NetPacketPtr> frames = Records(data + 1, size - 1);
    // This state is reached through statics and would carry over from the previous input;
    // resetting it before the battle is built lets a failure be repeated from its own input.
    ReadyGameData::Init();
    SyncManager::DestroyInstance();
    StandInLog::Get().Clear();
    TipTools::dialogs.clear();
    WorldEventReport::Clear();
    if (replay) ReplayFrames(frames);
    else Live(frames);
    return 0;
}
