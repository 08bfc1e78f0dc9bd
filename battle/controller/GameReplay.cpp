/*
 * Plays a recorded battle by turning its Base64 text into network frames and feeding them through
 * the message handling of a live battle. ReplayData checks and counts the frames in one pass, then
 * hands them out one by one; GameReplay registers itself with BatNet, and its Update pushes
 * packets and steps the world according to the battle state. The preparation message has to come
 * before the match message, which builds the world and loads the scene while further packets wait.
 * The battle is seen from one recorded player's side, and the camera is moved by drags or, in
 * record mode, by keys and mouse. Content that runs dry is caught by timers, which either leave
 * for the lobby or end the battle with a game-over message made here.
 */
#include "battle/controller/GameReplay.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/StandInLog.h"
#include "battle/controller/ReplayToolbarModules.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "battle/protocol/MsgCatalog.h"
#include "battle/protocol/BatNet.h"
#include "battle/protocol/NetBitStream.h"
#include "battle/protocol/SyncManager.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "battle/sim/ReplayWorld.h"
#include "battle/sim/SelfWorld.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/MapInfo.h"
#include "core/ResourceLoader.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "core/Outlog.h"
#include "battle/hud/BattleHud.h"
#include "core/ShipDB.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "session/Player.h"
#include "session/LobbyMarks.h"
#include "ui/Btn.h"
#include "ui/TipTools.h"
#include "session/PlayerSession.h"

// --- content ------------------------------------------------------------------------

namespace {

// A character's position is its six-bit value, so this order must agree with Sextet: 'a' stands at
// 26 and '0' at 52.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The reverse of kAlphabet. Padding and blanks also give -1, so a caller that accepts them has to
// test for them first.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Returns the bytes up to the first fault or up to maxBytes, whichever comes first. Reaching
// maxBytes is no fault, and text beyond it is not judged. clean may be null; it turns false on a
// foreign character or on data after '='. "TWFu" gives the bytes 77, 97, 110.
std::vector<uint8_t> ReplayData::DecodeBase64(const std::string& text, bool* clean, size_t maxBytes) {
    std::vector<uint8_t> out;
    // Bounded by maxBytes as well, so a short look at a long text does not reserve room for all of
    // it.
    out.reserve(std::min(text.size() / 4 * 3, maxBytes));
    // The long run of whole four-character groups in front is handed to the
    // crypto library's block decoder. It takes '=' anywhere and trims foreign
    // characters at its ends, so it only gets a run that starts and ends on
    // the alphabet and holds no '='; whatever it refuses, and the tail after
    // the run, goes through the careful loop below, which gives the same bytes.
    size_t from = 0;
    if (maxBytes >= 3) {
        // Whole groups only, and no more than fit in maxBytes: 10 characters with room for 100
        // bytes give a run of 8. The cap of 2^30 keeps the length within the int the decoder
        // takes.
        size_t run = std::min({text.size() / 4 * 4, maxBytes / 3 * 4, size_t{1} << 30});
        // The run is cut back to the last whole group before the first '=': a pad at index 7
        // leaves a run of 4.
        if (const void* pad = std::memchr(text.data(), '=', run))
            run = (static_cast<size_t>(static_cast<const char*>(pad) - text.data())) / 4 * 4;
        if (run >= 4 && Sextet(text[0]) >= 0 && Sextet(text[run - 1]) >= 0) {
            out.resize(run / 4 * 3);
            const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                          static_cast<int>(run));
            // The block decoder returns -1 for input it refuses. In that case the output is
            // emptied and from stays 0, so the loop below starts again at the first character and
            // finds where the fault lies.
            if (n == static_cast<int>(out.size())) {
                from = run;
            } else {
                out.clear();
            }
        }
        // Reached when the run alone filled the limit. With maxBytes 10 the run gives 9 bytes
        // instead, and the loop adds the tenth.
        if (out.size() >= maxBytes) {
            if (clean) *clean = true;
            return out;
        }
    }
    // acc collects six bits a character, and bits counts those not yet written out. For "TW" the
    // values 19 and 22 make 1238 in 12 bits; shifted right by 4 that is 77, and 4 bits wait for
    // the next character. Older bits running off the top of acc have already been written.
    uint32_t acc = 0;
    int bits = 0;
    bool ok = true;
    bool padding = false;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        // Padding only sets a flag, so more '=' and blanks may follow it; any other character
        // after it ends the decoding as not clean.
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = Sextet(c);
        if (v < 0 || padding) {
            ok = false;
            break;
        }
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
            if (out.size() >= maxBytes) break;
        }
    }
    // Bits left over at the end of the text are dropped without counting as a fault.
    if (clean) *clean = ok;
    return out;
}

// Takes three bytes at a time as one 24-bit number and cuts it into four sextets, with '=' for
// those that have no byte behind them. The single byte 77 gives sextets 19 and 16, hence "TQ==";
// no input gives an empty string.
std::string ReplayData::EncodeBase64(const uint8_t* data, size_t len) {
    std::string out;
    out.reserve((len + 2) / 3 * 4);
    for (size_t i = 0; i < len; i += 3) {
        const uint32_t n = (static_cast<uint32_t>(data[i]) << 16) |
                           (i + 1 < len ? static_cast<uint32_t>(data[i + 1]) << 8 : 0) |
                           (i + 2 < len ? static_cast<uint32_t>(data[i + 2]) : 0);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < len ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < len ? kAlphabet[n & 63] : '=');
    }
    return out;
}

namespace {

std::string OverTheBound(size_t size) {
    return "content of " + std::to_string(size) + " bytes is over the " + std::to_string(ReplayData::kMaxContentChars) +
           " a replay may hold";
}

}  // namespace

// The size is tested before decoding, so an oversized text costs no second buffer. Faults do not
// throw: the frames before the fault stay playable and stopReason tells what ended them. Empty
// text leaves both no frames and no reason.
ReplayData::ReplayData(std::string text) {
    if (text.size() > kMaxContentChars) {
        stopReason = OverTheBound(text.size());
        engine::LogWarning("replay content: " + stopReason + "; nothing kept");
        return;
    }
    bool clean = true;
    replayData = DecodeBase64(text, &clean);
    // Swapping gives the text's memory back before the frames are walked; clear() need not do so.
    std::string().swap(text);
    // Decoder may replace this reason with its own finding about the frames.
    if (!clean) stopReason = "content is not Base64 past byte " + std::to_string(replayData.size());
    Decoder();
}

// Tells cheaply whether a text can be played at all: an empty answer means at least one whole
// frame, anything else is the reason for none. Only as many bytes as the longest frame are
// decoded.
std::string ReplayData::NoFrameReason(const std::string& text) {
    if (text.size() > kMaxContentChars) return OverTheBound(text.size());
    // The longest frame there is: a first frame that is whole lies inside it.
    ReplayData head(std::string{});
    // endFrame is shared by the ReplayData objects, and Decoder writes it when it meets a
    // game-over frame.
    const uint32_t end = endFrame;  // the look ahead is the replay's own, later
    bool clean = true;
    head.replayData = DecodeBase64(text, &clean, NetBitStream::KMaxFrameLength);
    if (!clean) head.stopReason = "content is not Base64 past byte " + std::to_string(head.replayData.size());
    // Quiet, because the look ahead will often cut a later frame in two, which says nothing about
    // the recording.
    head.Decoder(true);
    endFrame = end;
    if (head.Remaining() > 0) return {};
    return head.stopReason.empty() ? "no frame at all" : head.stopReason;
}

// Returns an empty string on success and the reason otherwise, with text empty on failure. An
// empty regular file is a success with empty text, so the caller learns of that only from the
// frame count.
std::string ReplayData::ReadFile(const std::string& path, std::string& text) {
    text.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "cannot read the replay file " + path;
    if (std::filesystem::is_directory(status)) return "the replay file " + path + " is a folder";
    if (std::filesystem::is_regular_file(status)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "cannot read the replay file " + path;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) return "cannot read the replay file " + path;
        // Tested before the buffer is sized, so a huge file is turned down without taking its
        // memory.
        if (size > kMaxContentChars)
            return "the replay file " + path + " is " + std::to_string(size) + " bytes, over the " +
                   std::to_string(kMaxContentChars) + " a replay may hold";
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));  // a file cut while being read
        return {};
    }
    // A pipe or a device: read in pieces up to the bound. Opened without
    // waiting: a blocking open of a pipe waits for its writer, for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot read the replay file " + path;
    using Clock = std::chrono::steady_clock;
    // A negative setting counts as no wait at all, and the loop then gives up on its first round.
    const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(std::max(0.0f, pipeWaitSeconds)));
    auto until = Clock::now() + wait;
    char piece[1 << 16];
    std::string why;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        // Tested before each poll, so a round that brought nothing ends here once the time is up.
        // Less than a whole millisecond left counts as none.
        if (left <= 0) {
            why = "nothing came through the replay file " + path + " for " + std::to_string(std::lround(pipeWaitSeconds)) +
                  " s";
            break;
        }
        pollfd p{fd, POLLIN, 0};
        // Waits at most 100 ms at a time, which also keeps the long count within poll's int.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (ready < 0 && errno != EINTR) {
            why = "cannot read the replay file " + path;
            break;
        }
        // Nothing yet, or a signal broke the wait: the deadline above decides whether to go on.
        if (ready <= 0) continue;
        // Readiness may also mean that the writer hung up; the read then returns 0 and ends the
        // loop normally.
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            why = "cannot read the replay file " + path;
            break;
        }
        if (n == 0) break;  // the writer is done
        text.append(piece, static_cast<size_t>(n));
        // Tested after the append, so the text can pass the bound by one piece of 65536 bytes at
        // most before it is dropped.
        if (text.size() > kMaxContentChars) {
            why = "the replay file " + path + " holds more than the " + std::to_string(kMaxContentChars) +
                  " bytes a replay may hold";
            break;
        }
        // Each piece starts the wait anew: the limit is on silence, not on the whole reading. With
        // a 5 second wait, a writer sending a piece every 4 seconds is read to its end.
        until = Clock::now() + wait;
    }
    ::close(fd);
    if (!why.empty()) std::string().swap(text);
    return why;
}

// One pass over the frames: their count, where the whole ones end, and the
// game-over frame read ahead. Packets are made only as the world takes them.
void ReplayData::Decoder(bool quiet) {
    // index counts the whole frames found, and GetPacket later hands out no more than that many.
    index = 0;
    NetBitStream stream;
    NetBitStream::RecvState st = NetBitStream::RecvState::NeedMore;
    size_t whole = 0, used = 0;
    bool full = false;
    while (used < replayData.size() && st != NetBitStream::RecvState::Broken && !full) {
        used += stream.Feed(replayData.data() + used, replayData.size() - used,
                            [&](const NetBitStream& frame) {
                                // One Feed call can report many frames, so those after the limit
                                // still arrive here and must not be counted.
                                if (full) return;
                                // Adds up whole frames only, so it ends at the byte where the last
                                // counted frame stops; the reasons below are told apart by it.
                                whole += static_cast<size_t>(frame.Length());
                                ++index;
                                NetPacket packet(frame);
                                if (packet.TOID() == all_msg::MT_PB_WS_SC_GameOver) {
                                    all_msg::PB_WS_SC_GameOver over;
                                    // A game over without a frame number leaves endFrame as it
                                    // was; with several, the last one counts.
                                    if (packet.TryDecode(over) && MsgCatalog::frameSpecified(over)) endFrame = over.frame();
                                }
                                if (static_cast<size_t>(index) >= kMaxFrames) full = true;
                            },
                            &st);
        if (full) break;
        if (st != NetBitStream::RecvState::Broken) break;  // all fed
    }
    totalRecv = static_cast<int>(whole);
    // Tested first, since bytes are then left over on purpose. A recording of exactly kMaxFrames
    // frames with nothing behind them gets no reason.
    if (full && whole < replayData.size()) {
        stopReason = "more than " + std::to_string(kMaxFrames) + " frames; the rest is left out";
    } else if (st == NetBitStream::RecvState::Broken) {
        stopReason = "frame length outside 4..61442 at byte " + std::to_string(whole);
    } else if (whole < replayData.size()) {
        // A frame cut short at the end is dropped whole.
        stopReason = "content ends inside a frame at byte " + std::to_string(replayData.size());
    }
    if (!stopReason.empty() && !quiet)
        engine::LogWarning("replay content: " + stopReason + "; " + std::to_string(index) + " frames kept");
}

// Cuts the next frame out of the decoded bytes, in recorded order. Null means there is nothing
// more to take; PushPacket stops on it and Remaining tells the timers.
NetPacketPtr ReplayData::GetPacket() {
    if (taken >= static_cast<size_t>(index) || readPos + NetBitStream::data_offset > replayData.size()) return nullptr;
    // The length is stored low byte first and counts its own header: bytes 0x10 0x01 mean 272
    // bytes for the whole frame.
    const size_t len = static_cast<size_t>(replayData[readPos] | (replayData[readPos + 1] << 8));
    // A length shorter than the header would not carry the reading past it, and one beyond the
    // buffer would read outside it.
    if (len < NetBitStream::data_offset || readPos + len > replayData.size()) return nullptr;
    NetPacketPtr packet = allPacket.From(replayData.data() + readPos, len);
    readPos += len;
    ++taken;
    if (taken == static_cast<size_t>(index)) {
        // Every frame is out: the bytes are no longer needed.
        std::vector<uint8_t>().swap(replayData);
        readPos = 0;
    }
    return packet;
}

// --- the replay ---------------------------------------------------------------------

GameReplay::GameReplay(std::string content) : GameBattle(ReplayTag{}) {
    dragCameraFrom = Vec2f{0.0f, 0.0f};
    dragCameraTo = Vec2f{0.0f, 0.0f};
    fovScale = 1.0f;
    // The content waits here undecoded until the loading screen runs the action set below, which
    // calls InitReplay.
    data = std::move(content);
    // The loading screen may run the action after this replay is gone, so the action tests the
    // token first.
    auto weak = Life();
    FlowSeam::loadingActionBefore = [this, weak] {
        if (!weak.expired()) InitReplay();
    };
    FlowSeam::loadingBgIndex = 0;
    // Holds the loading screen until OnMatch has named the battle scene.
    FlowSeam::loadingCanForward = false;
    if (!engine::SceneManager::LoadScene(FlowSeam::SCENE_LOADING)) {
        // No loading scene in this host: the replay starts at once.
        FlowSeam::loadingActionBefore = nullptr;
        InitReplay();
    }
}

// Decodes the content and opens the battle to its messages. Setting INIT comes last, because from
// then on Update pushes packets, and these need ReadyGameData reset and BatNet pointed at this
// replay.
void GameReplay::InitReplay() {
    // Cleared before the ReplayData is made, since its constructor already sets endFrame from the
    // game-over frame it reads ahead.
    ReplayData::endFrame = 0;
    std::string text = data ? std::move(*data) : std::string();
    // The content was moved out and is dropped, so a second call would find an empty replay.
    data.reset();
    replayData = std::make_unique<ReplayData>(std::move(text));
    // Only noted here; Update does the leaving in its INIT state.
    noFrames = replayData->Remaining() == 0;
    if (noFrames)
        engine::LogWarning("replay: no battle frame in the content (" +
                           (replayData->stopReason.empty() ? std::string("it is empty") : replayData->stopReason) +
                           "); back to the lobby");
    InitGameBattle();
    ReadyGameData::Init();
    BatNet::Instance().Init(this);
    SetState(BattleState::INIT);
}

// Whole seconds at ten frames each: frame 605 gives 60.
int GameReplay::GetReplayNowTime() const { return remoteWorld ? remoteWorld->GetFrame() / 10 : 0; }

// Hands over one packet per update at normal speed, more when sped up and fewer when slowed down.
// TimeScaleOver gathers what the scale adds to or takes from that one packet.
void GameReplay::PushPacket() {
    if (!replayData) return;
    const float scale = timeScale ? timeScale() : engine::Time::timeScale();
    // A scale that is not finite counts as 1; added as it is, it would spoil the running sum for
    // good.
    TimeScaleOver += (std::isfinite(scale) ? scale : 1.0f) - 1.0f;
    // At scale 2 the sum is 1, so two packets go out and the sum returns to 0. At 1.5 it goes 0.5,
    // then 1, giving one packet and then two. At 0.5 it goes -0.5, then -1, giving one packet and
    // then none.
    const int n = static_cast<int>(std::trunc(TimeScaleOver));
    if (n >= 0) {
        for (int i = 0; i <= n; ++i) {
            // The battle scene loads: the rest waits for it.
            if (state != BattleState::INIT && state != BattleState::WAIT_FIRST_DYNGAMEINFO &&
                state != BattleState::RUN_GAME)
                break;
            // Far enough ahead of a running world: the rest waits. A world
            // that cannot step (a frame missing) is fed on, to its end.
            if (state == BattleState::RUN_GAME && remoteWorld &&
                remoteWorld->GetQueuedBatchCount() >= kFeedAhead && remoteWorld->HeadBatchReady())
                break;
            auto p = replayData->GetPacket();
            if (!p) break;
            // Handling a packet can change the state, which is why the tests above run again
            // before the next one.
            BatNet::Instance().HandleMessage(p);
        }
    }
    // The whole part is settled even if the loop stopped early, so packets held back are not made
    // up for in a burst later; the fraction carries over.
    TimeScaleOver -= static_cast<float>(n);
}

// Drives the replay by its state. While the battle scene loads, no case applies and just the
// counters run.
void GameReplay::Update() {
    const float dt = FrameDt();
    ++course.framesRendered;
    course.secondsRun += dt;
    switch (state) {
        case BattleState::INIT:
            if (noFrames) {
                // Nothing will ever come: leave instead of waiting.
                noFrames = false;
                BattlePanelMarks::replayUnplayable = true;
                SetState(BattleState::FREE);
                FlowSeam::ToOutSider();
                break;
            }
            PushPacket();
            CheckDryBeforeStart(dt);
            break;
        case BattleState::WAIT_FIRST_DYNGAMEINFO:
            PushPacket();
            CheckDryBeforeStart(dt);
            break;
        case BattleState::RUN_GAME:
            PushPacket();
            // A packet just pushed may have ended the run, for example through the error dialog,
            // and the world must not be stepped then.
            if (state == BattleState::RUN_GAME) {
                SwitchRecordMode();
                GameUpdate();
                CheckStall(dt);
            }
            break;
        case BattleState::TO_OVER: UpdateToOver(); break;
        case BattleState::READY_OVER: UpdateReadyOver(dt); break;
        case BattleState::GAME_OVER:
            if (overData) {
                // Moving on to END at once makes the board open a single time.
                ShowOverResult();
                SetState(BattleState::END);
            }
            break;
        default: break;
    }
    UpdateProfilerCounters();
}

// The content ran out before its battle started (no match, or no first
// frame of the battle): nothing will ever start it, so it leaves for the lobby
// instead of holding the loading screen or a still battle scene for good.
void GameReplay::CheckDryBeforeStart(float dt) {
    // PushPacket ran just before and may have moved the state on, so it is tested again here.
    // Either change clears the timer: the content has to stay dry for stallLimit without a break.
    if ((state != BattleState::INIT && state != BattleState::WAIT_FIRST_DYNGAMEINFO) ||
        (replayData && replayData->Remaining() > 0)) {
        dryBeforeStart = 0.0f;
        return;
    }
    dryBeforeStart += dt;
    if (dryBeforeStart < stallLimit) return;
    dryBeforeStart = 0.0f;
    LeaveBeforeStart(std::string("replay frames end before its battle ") +
                     (state == BattleState::INIT ? "is matched" : "starts"));
}

// Leaves for the lobby with the replay marked as unplayable. why goes to the log, while told is
// kept in notStartedWhy; OnMatch passes the same text for both when the map has no scene.
void GameReplay::LeaveBeforeStart(const std::string& why, const std::string& told) {
    endedBeforeStart = true;
    notStartedWhy = told;
    BattlePanelMarks::replayUnplayable = true;
    Outlog::Warn(why + "; back to the lobby");
    // FREE is set before leaving, so later updates push no packets and start no second exit.
    SetState(BattleState::FREE);
    FlowSeam::ToOutSider();
}

// The content ran out before its game-over frame: the replay ends where its
// frames end instead of waiting for frames that will never come.
void GameReplay::CheckStall(float dt) {
    // Packets still to come mean the feed is merely held back, so this is no stall.
    if (!remoteWorld || (replayData && replayData->Remaining() > 0)) {
        stalled = 0.0f;
        return;
    }
    const int f = remoteWorld->GetFrame();
    // With the content used up, the world may still have queued frames to play. While its frame
    // number moves, the timer stays at zero.
    if (f != lastFrame) {
        lastFrame = f;
        stalled = 0.0f;
        return;
    }
    stalled += dt;
    if (stalled < stallLimit) return;
    cutShort = true;
    Outlog::Warn("replay frames end at frame " + std::to_string(f) + " before the game over; the replay ends");
    // A game-over message already received keeps its data. Otherwise one is made for the frame
    // reached; it names no MVP and has no scores, so its rows carry none.
    if (!overData) {
        auto over = std::make_shared<all_msg::PB_WS_SC_GameOver>();
        over->set_frame(static_cast<uint32_t>(std::max(0, f)));
        BattleResData = FillResultData(over.get());
        overData = over;
    }
    // The battle's length becomes the frame it stands at, so the world counts as played out.
    remoteWorld->SetTotalFrame(f);
    // The own world may lag behind and must not be given a length it has not reached: with f at
    // 300 and its frame at 298, it gets 298.
    remoteWorld->GetSelfWorld().SetTotalFrame(std::min(remoteWorld->GetSelfWorld().GetFrame(), f));
    SetGameIsOver();
}

void GameReplay::FixedUpdate() {
    // The HUD is refreshed in the fixed step, and only while the battle runs; ShowOverResult makes
    // the last refresh itself.
    if (state == BattleState::RUN_GAME) UpdateBatUI();
}

// Keeps the recorded game information and nothing more: unlike in a live battle, no chat room is
// made and no ship pick is loaded.
void GameReplay::PrepareGame(const MsgPtr<all_msg::PB_WS_SC_PrepareGameInfo>& info) {
    if (info) ReadyGameData::SetPrePareGameInfoForReplay(info);
}

// The recorded match message serves as a signal only; map, mode and ranges come from the
// preparation message kept earlier.
void GameReplay::OnMatch(bool b, const MsgPtr<all_msg::PB_WS_SC_StaticGameInfo>& info) {
    (void)info;
    // In this state PushPacket stops, so the packets behind the match message wait until the
    // battle scene is ready for them.
    SetState(BattleState::LOAD);
    if (!b) return;
    if (remoteWorld || !ReadyGameData::GetGameInfo()) {
        WorldEventReport::AddEvent("OnMatch", remoteWorld ? "second match message ignored"
                                                          : "recorded match without a preparation message");
        if (!remoteWorld) ErrorDailog(std::nullopt);
        return;
    }
    auto gi = ReadyGameData::GetGameInfo();
    const std::string scene = "battelSea_" + std::to_string(gi->map_id());
    // A recording of a sea this client does not have cannot be shown: it is a
    // recording that cannot be played, not a lost link to restart from.
    if (!engine::SceneManager::Exists(scene)) {
        const std::string why = "replay of map " + std::to_string(gi->map_id()) + ", which has no battle scene here";
        LeaveBeforeStart(why, why);
        return;
    }
    // Called after the checks, so no world is built for a recording that cannot be shown, and Init
    // can rely on the game information being there.
    Init();
    map = ShipDB::GetMapInfo(static_cast<int>(gi->map_id()));
    mode = gi->mode();
    if (FlowSeam::LoadingScreenShown()) {
        // The loading screen is already up and does the scene change itself; it needs the name
        // before it is let go.
        FlowSeam::loadingForwardScene = scene;
        FlowSeam::loadingCanForward = true;
    } else {
        engine::SceneManager::LoadScene(scene);
    }
}

// Lists the recorded players without their "you" marks and puts a marked copy of the viewed one in
// front under VIEW_PLAYER_ID. Records 7 (marked) and 8 become VIEW_PLAYER_ID, 7, 8, and selfId is
// 7. A list already filled is kept.
void GameReplay::SetReplayInfos() {
    if (!replayInfos.empty()) return;
    const auto& records = ReadyGameData::GetPlayerInfos();
    // A recording names its own player; one that does not is shown from the first record's side.
    bool named = false;
    for (const auto& rec : records) named = named || (rec && rec->has_prepare_info() && rec->prepare_info().is_you());
    bool first = true;
    for (const auto& rec : records) {
        if (!rec) continue;
        // Without a marked record, first picks the first record that is not null.
        const bool shown = named ? rec->has_prepare_info() && rec->prepare_info().is_you() : first;
        first = false;
        if (shown) {
            selfId = rec->player_id();
            auto own = std::make_shared<all_msg::PB_WS_SC_PlayerInfo>(*rec);
            own->set_player_id(VIEW_PLAYER_ID);
            own->mutable_prepare_info()->set_is_you(true);
            own->mutable_static_info()->set_is_you(true);
            replayInfos.insert(replayInfos.begin(), own);
        }
        // A copy, because the records belong to ReadyGameData and must keep their own marks.
        auto copy = std::make_shared<all_msg::PB_WS_SC_PlayerInfo>(*rec);
        // mutable_ would create a missing part, so its presence is tested first.
        if (copy->has_prepare_info()) copy->mutable_prepare_info()->set_is_you(false);
        if (copy->has_static_info()) copy->mutable_static_info()->set_is_you(false);
        replayInfos.push_back(copy);
    }
}

// Takes the battle's ranges and limits from the game information and builds the world. The player
// list has to be ready first, as the world is made from it. OnMatch makes sure the information
// exists before calling.
void GameReplay::Init() {
    auto info = ReadyGameData::GetGameInfo();
    GameConfig::LockDis = info->sight_dis();
    GameConfig::SubVisiableDis = info->sonar_dis();
    matchPoint = static_cast<int>(info->match_point());
    remoteRegion = info->region();
    dragDelta = Vec2f{0.0f, 0.0f};
    SetReplayInfos();
    remoteWorld = std::make_unique<ReplayWorld>(replayInfos, static_cast<int>(info->total_frames()),
                                                [this] { SetGameIsOver(); });
    selfTeamId = remoteWorld->GetOwnSide();
    // Nothing is sent from a replay.
    remoteWorld->GetSelfWorld().SetSendSelfAction([](uint32_t, all_msg::PB_WS_UserCmd&, const all_msg::PB_WS_MoveState*) {});
    SyncManager::Instance().Init(GameConfig::SERVER, GameConfig::BAT_PORT, remoteRegion);
    ctime = 0.0f;
    SetRemoteWorldDelegate();
    cameraConfig = GameReplayCameraConfig::Load();
}

void GameReplay::SetRemoteWorldDelegate() {
    // The base sets its delegates first, so nothing it sets can undo the line below.
    GameBattle::SetRemoteWorldDelegate();
    // The prediction builds no command in a replay.
    remoteWorld->SetCreateCmd(nullptr);
}

// Makes the views from the same list as the world, the VIEW_PLAYER_ID entry included. That entry
// is taken out of both worlds afterwards, and the viewed player is then found by selfId through
// his recorded ship.
void GameReplay::InitViewWorld() {
    MakeViewWorld(replayInfos);
    viWorld->SetLockUI(true);
    if (auto own = remoteWorld->GetPlayerShip()) {
        own->SetState(ObjectState::READY);
        if (auto v = viWorld->GetShipById(static_cast<int>(own->GetId()))) v->SetState(ObjectState::READY);
    }
    remoteWorld->RemoveShipById(VIEW_PLAYER_ID);
    viWorld->RemoveShipById(VIEW_PLAYER_ID);
}

// Brings a ship into the picture when it joins or comes back. Activations arriving before the view
// world exists are queued; the one for selfId also brings up the replay's HUD.
void GameReplay::ActiveViewPlayer(const ShipPtr& ship, float camAng, const ReloadList& reloads) {
    if (!ship) return;
    if (!viWorld) {
        pendingActivations.push_back({ship, camAng, reloads});
        // Set even while queued: SetOverData treats a game over before isStart as a lost link.
        if (ship->GetId() == selfId) isStart = true;
        return;
    }
    ShowJoinedShip(ship);
    // A dead ship is shown as joined but not activated.
    if (!ship->IsDead()) viWorld->ActivePlayer(ship, camAng, reloads, remoteWorld->GetFrame());
    if (ship->GetId() != selfId) return;
    isStart = true;
    if (pc) {
        pc->Reset();
        // Nobody steers a replay: the steering stays off.
        pc->SetJoyStickEnable(false);
        if (ship->IsDead()) viWorld->SetUI(false);
    }
    if (batUI) {
        auto weak = Life();
        // The HUD set-up waits until the mask is gone; by then the replay may be gone as well,
        // which the token tells.
        batUI->DisMaskBg([this, weak] {
            if (!weak.expired()) StartReplayUI();
        });
    }
}

// Runs at each activation of the viewed ship. The first one adds the toolbar, plays the start
// screen and places the camera; later ones only lift the pause.
void GameReplay::StartReplayUI() {
    // Checked again because this is called back later, when the HUD or a world may be missing.
    if (!batUI || !viWorld || !remoteWorld) return;
    auto shown = remoteWorld->GetShipById(static_cast<int>(selfId));
    InitRegion();
    batUI->SetIsReplay();
    batUI->SetBattleMode(mode);
    const auto pd = PlayerSession::Profile();
    const int level = pd ? pd->level : 0;
    if (auto* m = batUI->battleMap.get()) {
        m->InitBattleMap(viWorld->GetAllShips(), shown, selfTeamId, map.get(), mode, true);
        // Below level 2, also without a profile, the map is set up but kept hidden.
        if (level < 2) hud::Show(&m->gameObject(), false);
    }
    // A recorded battle need not carry the first-time flag: without its first
    // activation's toolbar the viewer could neither speed up nor leave.
    if (shown && (shown->isFirstTime || !replayUiStarted)) {
        shown->isFirstTime = false;
        replayUiStarted = true;
        AddReplayToolbar();
        std::vector<ResultDataPtr> mine, theirs;
        const std::string mapName = map ? map->name : std::string();
        for (const auto& o : remoteWorld->GetAllShips()) {
            auto s = std::dynamic_pointer_cast<PhysicsShipObj>(o);
            if (!s) continue;
            // No game over is known yet, so the rows carry neither MVP nor score.
            auto row = std::make_shared<ResultData>(s, -1, -1, nullptr, mode, mapName);
            row->isSelf = s == shown;
            (s->GetTeamId() == selfTeamId ? mine : theirs).push_back(row);
        }
        auto weak = Life();
        if (auto* start = batUI->startUI.get())
            start->PlayReplayStart(mode, nullptr, mapName, [this, weak](bool set) {
                if (!weak.expired()) StartSetUI(set);
            }, selfTeamId, batUI.get(), mine, theirs);
        else
            StartSetUI(true);
        // The camera looks at player 1's ship: the screen centre on its view.
        std::shared_ptr<ViewShipObj> first = viWorld->GetShipById(1);
        // A recording need not have a player 1; the viewed ship takes his place, and without
        // either the camera goes to the origin.
        if (!first) first = viWorld->GetShipById(static_cast<int>(selfId));
        const Vec2f g = first ? first->GetPos() : Vec2f{0.0f, 0.0f};
        // The replay pose first: where the centre looks depends on it.
        if (camFllow) camFllow->RefreshReplayCamera(g.x, g.y, 1.0f);
        // The first call set the camera's angle above the ship itself. Now the point to stand at
        // is worked out so that the centre ray meets the ship.
        const Vec2f at = LookAtPosition({g.x, 0.0f, g.y});
        if (camFllow) camFllow->RefreshReplayCamera(at.x, at.y, 1.0f);
        // Both ends of the glide are the same point and its count is at the end, so the camera
        // rests here until the first drag.
        dragCameraFrom = dragCameraTo = at;
        dragMoveCount = 1.0f;
        InitCameraAudioListener();
    } else if (pc) {
        pc->SetPause(false);
    }
    Btn::globalSwitch = true;
}

// Steps the world first, then lets the views and camera follow it. guidePause holds the world
// alone: views and camera keep working.
void GameReplay::GameUpdate() {
    const float dt = FrameDt();
    if (!guidePause) remoteWorld->Update(dt);
    // Stepping the world can end the battle through its callback, so the state is looked at again.
    if (state != BattleState::RUN_GAME && state != BattleState::TO_OVER) return;
    if (!viWorld) return;
    auto own = remoteWorld->GetPlayerShip();
    viWorld->Update(own.get(), remoteWorld->GetPayloadObj().get());
    UpdateModeUI();
    auto ownView = viWorld->GetPlayerShip();
    // While the own view is dead, neither drags nor record keys move the camera.
    if (ownView && ownView->IsDead()) {
        if (pc) pc->DisTouchHint();
    } else if (recordMode) {
        HandleRecordInput();
    } else {
        const Vec2f at = GetCurCameraMove(dragDelta, FrameDt());
        if (camFllow) camFllow->RefreshReplayCamera(at.x, at.y, 1.0f);
    }
    // Cleared even where it was not used, so a drag made meanwhile does not jump in later.
    dragDelta = Vec2f{0.0f, 0.0f};
    viWorld->UpdateUI();
}

namespace {

// Clamp that stays ordered: a range turned over by a view wider than the map holds its middle.
float ClampOrdered(float v, float lo, float hi) {
    // std::clamp requires lo not above hi. A range from 30 to -10 gives 10.
    if (lo > hi) return (lo + hi) * 0.5f;
    return std::clamp(v, lo, hi);
}

}  // namespace

// Moves the camera's target against the drag, so the sea seems to follow the finger. fx and fy are
// parts of the screen size, and a whole screen is worth 500 units: fx 0.1 with right (1, 0) moves
// x by -50.
Vec2f GameReplay::DragTarget(Vec2f to, float fx, float fy, Vec2f right, Vec2f forward, Vec2f reach, float w, float h) {
    to.x -= fx * right.x * 500.0f;
    to.y -= fx * right.y * 500.0f;
    to.x -= fy * forward.x * 500.0f;
    to.y -= fy * forward.y * 500.0f;
    const float W = w / 2.0f, H = h / 2.0f;
    // The map lies around the origin. With w 2000 and reach (300, 100), x may run from -700 to
    // 900; with h 2000, y keeps a fixed margin of 100 and runs from -900 to 900.
    to.x = ClampOrdered(to.x, reach.x - W, W - reach.y);
    to.y = ClampOrdered(to.y, 100.0f - H, H - 100.0f);
    return to;
}

// Gives how far from the point below the camera the view meets the water: x for the upper edge of
// the screen, y for the lower one. DragTarget narrows the camera's range by them. Without a camera
// both are 0.
Vec2f GameReplay::GetCurrentCameraOffset() const {
    engine::Camera* cam = camFllow ? camFllow->cam : nullptr;
    if (!cam) return {0.0f, 0.0f};
    const float h = camFllow->replayHeight;
    const engine::Vector3 v = h >= 0 ? engine::Vector3{0, -1, 0} : engine::Vector3{0, 1, 0};
    auto reach = [&](float vy) {
        const engine::Vector3 d = cam->ViewportPointToRay(engine::Vector3{0.5f, vy, 0}).direction;
        const float dv = std::fabs(d.x * v.x + d.y * v.y + d.z * v.z);
        if (dv <= 1e-6f) return 0.0f;  // a ray along the water never meets it
        // At height 300 and a downward part of 0.6, the ray runs 500 units, which leaves sqrt(500²
        // - 300²) = 400 along the water.
        const float along = h / dv;
        // For a ray straight down, rounding could make the difference slightly negative and its
        // root not a number.
        return std::sqrt(std::max(0.0f, along * along - h * h));
    };
    return {reach(1.0f), reach(0.0f)};
}

// Returns where the replay camera belongs now. A drag shifts the target and restarts the glide;
// calls without a drag carry the glide on. The target is moved from its previous place rather than
// from the camera, so quick drags add up.
Vec2f GameReplay::GetCurCameraMove(Vec2f drag, float dt) {
    if (drag.x != 0.0f || drag.y != 0.0f) {
        // An unknown screen size counts as 1 to keep the divisions valid.
        const float sw = engine::Screen::width() > 0 ? static_cast<float>(engine::Screen::width()) : 1.0f;
        const float sh = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::height()) : 1.0f;
        float fx = drag.x / sw, fy = drag.y / sh;
        if (cameraConfig) {
            // The curve is read for the size of the drag alone and the sign is put back, so both
            // directions behave alike.
            auto shape = [this](float f) { return (f > 0.0f ? 1.0f : -1.0f) * cameraConfig->DragCurve.Evaluate(std::fabs(f)); };
            fx = shape(fx);
            fy = shape(fy);
        }
        // The glide restarts from where the camera is now.
        if (camFllow) {
            const engine::Vector3 c = camFllow->transform().position();
            dragCameraFrom = Vec2f{c.x, c.z};
        } else {
            // Without a camera to ask, the present place is worked out from the old glide before
            // its target changes.
            const float t0 = cameraConfig ? cameraConfig->SmoothCurve.Evaluate(dragMoveCount) : dragMoveCount;
            dragCameraFrom = Vec2f{dragCameraFrom.x + (dragCameraTo.x - dragCameraFrom.x) * t0,
                                   dragCameraFrom.y + (dragCameraTo.y - dragCameraFrom.y) * t0};
        }
        const Vec2f right = camFllow ? camFllow->GetCameraPlaneRight() : Vec2f{1.0f, 0.0f};
        const Vec2f forward = camFllow ? camFllow->GetCameraPlaneForward() : Vec2f{0.0f, 1.0f};
        float w = 0.0f, h = 0.0f;
        // The third and fourth numbers are the map's width and height; a shorter list counts as no
        // size.
        if (map && map->minimapSize && map->minimapSize->size() >= 4) {
            w = (*map->minimapSize)[2];
            h = (*map->minimapSize)[3];
        }
        if (w > 0.0f && h > 0.0f)
            dragCameraTo = DragTarget(dragCameraTo, fx, fy, right, forward, GetCurrentCameraOffset(), w, h);
        else
            // No map size to keep to: the drag alone.
            dragCameraTo = DragTarget(dragCameraTo, fx, fy, right, forward, {0, 0}, 1e9f, 1e9f);
        dragMoveCount = 0.0f;
    }
    // The count grows by the elapsed seconds and stops at 1, so a glide lasts one second. Without
    // a config the motion is linear.
    dragMoveCount = std::clamp(dragMoveCount + dt, 0.0f, 1.0f);
    const float t = cameraConfig ? cameraConfig->SmoothCurve.Evaluate(dragMoveCount) : dragMoveCount;
    return Vec2f{dragCameraFrom.x + (dragCameraTo.x - dragCameraFrom.x) * t,
                 dragCameraFrom.y + (dragCameraTo.y - dragCameraFrom.y) * t};
}

void GameReplay::UpdateBatUI() { UpdateHud(true, recordMode); }

// Lets the picture run on for readyoverTime after the last frame, then clears the HUD and hands
// over to GAME_OVER. The countdown starts only when overData is there.
void GameReplay::UpdateToOver() {
    const float dt = FrameDt();
    if (camFllow) camFllow->UpdateCameraGray(false);
    MoveDestroyer::Clear();
    if (!overData) {
        // The recorded battle reached its length without a game-over message.
        toOverWait += dt;
        if (toOverWait >= stallLimit && (!replayData || replayData->Remaining() == 0)) {
            cutShort = true;
            // Once this message is in place, the next call takes the same path as a recorded game
            // over.
            auto over = std::make_shared<all_msg::PB_WS_SC_GameOver>();
            over->set_frame(static_cast<uint32_t>(std::max(0, remoteWorld ? remoteWorld->GetFrame() : 0)));
            BattleResData = FillResultData(over.get());
            overData = over;
        }
        return;
    }
    if (overCount >= readyoverTime) {
        if (viWorld)
            if (auto v = viWorld->GetPlayerShip()) v->SetShipUI(false);
        if (batUI) {
            batUI->DisUI();
            batUI->CloseGameOverState();
        }
        overCount = 0.0f;
        StopWarnings();
        SetState(BattleState::GAME_OVER);
        return;
    }
    overCount += dt;
    if (viWorld) viWorld->Update(remoteWorld->GetPlayerShip().get(), remoteWorld->GetPayloadObj().get());
    // No new drag; a glide still running goes on to its end.
    const Vec2f at = GetCurCameraMove({0.0f, 0.0f}, dt);
    if (camFllow) camFllow->RefreshReplayCamera(at.x, at.y, 1.0f);
    UpdateModeUI();
    // From 1.1 seconds on this runs at every update until the countdown ends.
    if (overCount >= 1.1f) ShowFinalModeUI();
}

// Replaces the live battle's version: no lobby reply is waited for or applied, and the board uses
// the rows already in BattleResData.
void GameReplay::ShowOverResult() {
    if (!overData) return;
    UpdateBatUI();
    ShowReplayResult(*overData, true, false);
}

void GameReplay::ShowReplayResult(const all_msg::PB_WS_SC_GameOver& over, bool isShow, bool isFadeIn) {
    (void)isShow;
    (void)isFadeIn;
    std::vector<ResultDataPtr> mine, theirs;
    for (const auto& r : BattleResData) (r->team == selfTeamId ? mine : theirs).push_back(r);
    const auto [a, b] = Scores(&over);
    // The toolbar goes first, so the viewer cannot change the speed of a battle that is over.
    RemoveReplayToolbar();
    if (batUI) batUI->ShowReplayResult(mine, theirs, a, b, remoteWorld ? remoteWorld->GetFrame() / 10 : 0);
}

all_msg::PB_WS_UserCmd GameReplay::InitUserCmd() {
    auto cmd = GameBattle::InitUserCmd();
    if (viWorld) viWorld->SetDragMove(false);
    return cmd;
}

// Gives the core a way to make replays without knowing this class. It has to run before the first
// replay is asked for.
void InstallReplaySeam() {
    CoreSeam::createReplay = [](std::string content) -> std::shared_ptr<GameBattleSeam> {
        // A replay from the lobby's list may be the process's first battle: its scenes must be known.
        if (!ShipDB::pros) ShipDB::Init();
        RegisterBattleScenes();
        return std::make_shared<GameReplay>(std::move(content));
    };
}

// The handle is emptied after the bar is destroyed, so calling this again does nothing.
void GameReplay::RemoveReplayToolbar() {
    if (replayToolbar) engine::DestroyImmediate(replayToolbar.get());
    replayToolbar = nullptr;
}

void GameReplay::AddReplayToolbar() {
    // The component type is registered before the template is instantiated, since the bar is
    // looked up by that type below.
    RegisterReplayToolbar(engine::ComponentRegistry::Instance());
    // An earlier bar is removed first, so there is never a second one on the HUD.
    RemoveReplayToolbar();
    auto t = engine::Resources::LoadTemplate(ReplayToolbarModules::TEMPLATE);
    if (!t || !batUI) {
        Outlog::Warn(std::string("template missing: ") + ReplayToolbarModules::TEMPLATE);
        return;
    }
    replayToolbar = t->Instantiate(&batUI->transform());
    if (auto* bar = replayToolbar ? replayToolbar->GetComponent<ReplayToolbarModules>() : nullptr) bar->Show(this);
}

GameReplay::~GameReplay() {
    // The HUD and its bar can outlive the replay by a frame on the way out.
    if (auto* bar = replayToolbar ? replayToolbar->GetComponent<ReplayToolbarModules>() : nullptr) bar->gameReplay = nullptr;
}

// --- camera ---------------------------------------------------------------------------

Vec2f GameReplay::LookAtPosition(engine::Vector3 pos) const {
    // Finds where the camera has to stand for the centre of the screen to show pos, by going back
    // from pos along the centre ray. Only x and z of pos are used, as it is taken to lie on the
    // water.
    engine::Camera* cam = camFllow ? camFllow->cam : nullptr;
    if (!cam) return {0.0f, 0.0f};
    const float h = camFllow->replayHeight;
    const engine::Vector3 v = h >= 0 ? engine::Vector3{0, -1, 0} : engine::Vector3{0, 1, 0};
    const engine::Vector3 d = cam->ViewportPointToRay(engine::Vector3{0.5f, 0.5f, 0}).direction.normalized();
    const float dv = std::fabs(d.x * v.x + d.y * v.y + d.z * v.z);
    // A centre ray along the water never meets it: the point itself.
    if (dv <= 1e-6f) return {pos.x, pos.z};
    // At height 300 with a direction of (0, -0.6, 0.8), the ray runs 500 units, so the camera
    // stands 400 behind the point in z.
    const float along = h / dv;
    return {pos.x - d.x * along, pos.z - d.z * along};
}

// Lets the viewer hear the battle from near the water below the camera instead of from the
// camera's height. The camera's own listener and one from an earlier call go first, so that a
// single listener remains.
void GameReplay::InitCameraAudioListener() {
    if (!camFllow) return;
    engine::GameObject& camGo = camFllow->gameObject();
    if (auto* own = camGo.GetComponent<engine::AudioListener>()) engine::DestroyImmediate(own);
    if (replayListener) engine::DestroyImmediate(replayListener.get());
    auto* go = engine::GameObject::Create("ReplayListener");
    go->AddComponent<engine::AudioListener>();
    go->transform().SetParent(&camGo.transform());
    const engine::Vector3 c = camGo.transform().position();
    // Placed under the camera at height 5; as its child it then travels with it.
    go->transform().SetPosition({c.x, 5.0f, c.z});
    replayListener = go;
}

// Steers the free camera of record mode. Keys give speeds and are multiplied by the frame time;
// the mouse axes are already movement per frame and are not. W wins over S and A over D when both
// are held.
void GameReplay::HandleRecordInput() {
    using engine::Input;
    using engine::KeyCode;
    const float dt = FrameDt();
    Vec2f look{Input::GetAxis("Mouse X") * 10.0f, Input::GetAxis("Mouse Y") * 10.0f};
    // Kept between calls, so the zoom adds up turn by turn within 0.3 to 2.
    fovScale = std::clamp(fovScale - Input::GetAxis("Mouse ScrollWheel"), 0.3f, 2.0f);
    float forward = Input::GetKey(KeyCode::W) ? 5.0f * dt : Input::GetKey(KeyCode::S) ? -5.0f * dt : 0.0f;
    float side = Input::GetKey(KeyCode::A) ? -5.0f * dt : Input::GetKey(KeyCode::D) ? 5.0f * dt : 0.0f;
    // Doubles movement only: 5 units a second become 10, while looking around keeps its speed.
    if (Input::GetKey(KeyCode::LeftShift)) {
        forward *= 2.0f;
        side *= 2.0f;
    }
    // An arrow key replaces the mouse movement on its axis rather than adding to it.
    if (Input::GetKey(KeyCode::Left)) look.x = -30.0f * dt;
    else if (Input::GetKey(KeyCode::Right)) look.x = 30.0f * dt;
    if (Input::GetKey(KeyCode::Up)) look.y = -30.0f * dt;
    else if (Input::GetKey(KeyCode::Down)) look.y = 30.0f * dt;
    if (camFllow) camFllow->RefreshRecordCamera({side, forward}, look, fovScale);
}

// Reads the toggle keys before GameUpdate moves the camera, so a switch of mode takes effect in
// the same update.
void GameReplay::SwitchRecordMode() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyUp(KeyCode::F1)) {
        recordMode = !recordMode;
        if (!recordMode) engine::Cursor::visible = true;
        // The free camera starts where the replay camera is.
        if (recordMode && camFllow) {
            // Position and target are set together and the speed is cleared, so nothing from an
            // earlier use pulls the camera away.
            camFllow->RecCurMovePos = camFllow->RecTargetMovePos = camFllow->transform().position();
            camFllow->RecMoveVel = {};
        }
    }
    if (Input::GetKeyUp(KeyCode::F2)) {
        if (auto* root = engine::GameObject::Find("UI Root"))
            if (auto* c = root->GetComponentInChildren<engine::Camera>(true)) c->SetEnabled(!c->enabled());
    }
    if (Input::GetKeyUp(KeyCode::F3)) {
        // Flips the one bit of this layer, so pressing again restores it and the other layers stay
        // as they are.
        if (engine::Camera* cam = camFllow ? camFllow->cam : nullptr) cam->cullingMask ^= 1 << UIWORLD_LAYER;
    }
}

// Replaces a curve only if at least one good [time, value] pair is found; otherwise the present
// one stays. Bad entries are skipped one by one.
void GameReplayCameraConfig::ReadCurves(const nlohmann::json& fields) {
    auto read = [&](const char* key, ViewCurve& out) {
        auto it = fields.find(key);
        if (it == fields.end() || !it->is_array()) return;
        ViewCurve c;
        for (const auto& k : *it)
            if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
                c.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
        // Keys are put in order of time, whatever order the file has: [[1,1],[0,0]] becomes (0,0),
        // (1,1).
        std::sort(c.keys.begin(), c.keys.end());
        if (!c.keys.empty()) out = std::move(c);
    };
    read("DragCurve", DragCurve);
    read("SmoothCurve", SmoothCurve);
}

void GameReplayCameraConfig::Deserialize(const engine::Fields& f) { ReadCurves(f.json()); }

// Null is a normal answer when the template or its component is missing: drags then go unshaped
// and the glide is linear. A component without fields still gives a config, with its default
// curves.
std::shared_ptr<GameReplayCameraConfig> GameReplayCameraConfig::Load() {
    auto t = engine::Resources::LoadTemplate(ResourceLoader::UI_PATH + NAME);
    if (!t) return nullptr;
    const nlohmann::json& doc = t->json();
    auto comps = doc.find("components");
    if (comps == doc.end() || !comps->is_array()) return nullptr;
    for (const auto& c : *comps)
        if (c.is_object() && c.value("type", "") == NAME) {
            auto cfg = std::make_shared<GameReplayCameraConfig>();
            if (auto f = c.find("fields"); f != c.end() && f->is_object()) cfg->ReadCurves(*f);
            return cfg;
        }
    return nullptr;
}
