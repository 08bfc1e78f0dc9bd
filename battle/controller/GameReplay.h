#pragma once
// A recorded battle shown again. The recorded frames go one by one through
// the live message handling into the battle's entry points and are stepped
// by a ReplayWorld; no connection is opened and nothing is sent. The viewer
// watches from the first recorded player's side through a placeholder own
// ship that is neither stepped nor drawn.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/protocol/NetPacket.h"
#include "battle/controller/GameBattle.h"
#include "battle/view/CameraFllow.h"

// Replay content: Base64 of battle frames back to back.
class ReplayData {
public:
    // Replay content is bounded: a battle's frames fit well within these, and
    // anything past them is cut there (a reason is given).
    static constexpr size_t kMaxContentChars = size_t{64} << 20;  // Base64 text
    static constexpr size_t kMaxFrames = 1000000;

    // Takes the text over (move it in): the bytes are decoded from it, and
    // it is let go before the frames are counted, so the replay never holds
    // the text beside its bytes for longer than the decoding.
    explicit ReplayData(std::string text);

    // Why the content has no usable frame (over the size bound, or its first
    // frame broken, cut short or not Base64), or empty when it has one.
    // Decodes only the first frame's worth of text.
    static std::string NoFrameReason(const std::string& text);

    // Reads a replay file into text in one piece: its size is checked first,
    // and a file over kMaxContentChars is refused without being read. Returns
    // why the file was not read, or empty on success.
    static std::string ReadFile(const std::string& path, std::string& text);
    // A pipe is read as its writer sends: it waits at most this long for the
    // writer and for each piece after it (seconds), so a pipe nobody writes
    // to ends the read with a reason instead of holding the run for good.
    static inline float pipeWaitSeconds = 10.0f;

    // The next frame, decoded when it is asked for, or null when none is left.
    NetPacketPtr GetPacket();
    size_t Remaining() const { return static_cast<size_t>(index) - taken; }

    // Standard alphabet; whitespace is skipped. Decoding stops at the first
    // character outside the alphabet (what came before is kept), or once
    // maxBytes are out.
    static std::vector<uint8_t> DecodeBase64(const std::string& text, bool* clean = nullptr,
                                             size_t maxBytes = SIZE_MAX);
    static std::string EncodeBase64(const uint8_t* data, size_t len);

    // The frames back to back; only the first totalRecv bytes hold whole frames.
    std::vector<uint8_t> replayData;
    int totalRecv = 0;
    int index = 0;  // frames kept
    // Why decoding stopped early; empty when the whole content was read.
    std::string stopReason;

    static inline uint32_t endFrame = 0;

private:
    // quiet: a look at the first frame only, nothing logged.
    void Decoder(bool quiet = false);
    size_t taken = 0;    // frames handed out
    size_t readPos = 0;  // byte offset of the next frame
    // The frames in content order, each made into a packet only as it is
    // taken, so a whole battle is never held as packets at once.
    NetPacketPool allPacket;
};

// The replay camera's curves, set on the built-in object "GameReplayCameraConfig":
// DragCurve maps the size of a drag (a fraction of the screen) to the size of
// the camera step, SmoothCurve the glide's time (0..1) to its progress (0..1).
// Without the object both are the identity.
class GameReplayCameraConfig : public engine::Component {
public:
    static constexpr const char* NAME = "GameReplayCameraConfig";
    ViewCurve DragCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    ViewCurve SmoothCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};

    void Deserialize(const engine::Fields& f) override;
    // The curves of a component's fields ("DragCurve", "SmoothCurve": lists of [time, value]).
    void ReadCurves(const nlohmann::json& fields);
    // The component of the built-in object, or null when the object or its component is missing.
    static std::shared_ptr<GameReplayCameraConfig> Load();
};

class GameReplay : public GameBattle {
public:
    static constexpr uint32_t VIEW_PLAYER_ID = 66;
    static constexpr float DRAG_FACTOR = 1.0f;
    static constexpr float dragMovePower = 500.0f;
    static constexpr float dragMoveTime = 1.0f;
    // A replay whose frames run out before its game-over frame ends after the
    // world has stood still this long (seconds of frame time).
    static inline float stallLimit = 3.0f;
    // Recorded frames are fed one or more per rendered frame, far faster than
    // the world takes them at ten a second: while the world holds this many
    // relayed batches and can step, the feed waits, so the world's queue (and
    // the memory it holds) stays the same whatever the battle's length.
    static constexpr size_t kFeedAhead = 100;

    // The content is taken over (move it in).
    explicit GameReplay(std::string content);
    ~GameReplay() override;

    void InitReplay();
    int GetReplayNowTime() const;
    static int GetReplayTotalTime() { return static_cast<int>(ReplayData::endFrame / 10); }
    void RefreshDragDelta(Vec2f delta) { dragDelta = delta; }

    // The camera's ground position for this frame: a drag (screen pixels) moves
    // the target, and the camera glides there within a second.
    Vec2f GetCurCameraMove(Vec2f drag, float dt);
    // Ground distances from the camera to the top and the bottom edge of the view.
    Vec2f GetCurrentCameraOffset() const;
    // The target after a drag of (fx, fy) screen fractions along the camera's
    // ground right and forward vectors, kept on a map of w by h: 100 inside its
    // top and bottom, and inside its sides by the view's reach (top, bottom).
    // A view that reaches past the map on both sides holds the middle.
    static Vec2f DragTarget(Vec2f to, float fx, float fy, Vec2f right, Vec2f forward, Vec2f reach, float w, float h);
    // The camera ground position from which the screen centre looks at `pos`.
    Vec2f LookAtPosition(engine::Vector3 pos) const;
    // Sounds are heard from 5 above the water under the camera, not from the camera's height.
    void InitCameraAudioListener();
    // Record mode: keys and mouse move the camera, in place of the drag.
    void HandleRecordInput();
    // The desktop keys of record mode: F1 record mode, F2 the interface, F3 the ships' world labels.
    void SwitchRecordMode();
    // The layer of the labels drawn in the battle world.
    static constexpr int UIWORLD_LAYER = 8;

    // --- overrides ---
    void Update() override;
    void FixedUpdate() override;
    void OnMatch(bool b, const MsgPtr<all_msg::PB_WS_SC_StaticGameInfo>& info) override;
    void PrepareGame(const MsgPtr<all_msg::PB_WS_SC_PrepareGameInfo>& info) override;
    void Init() override;
    void InitViewWorld() override;
    void SetRemoteWorldDelegate() override;
    void ActiveViewPlayer(const ShipPtr& ship, float camAng, const ReloadList& reloads) override;
    all_msg::PB_WS_UserCmd InitUserCmd() override;
    void ShowOverResult() override;
    void UpdateToOver() override;
    void UpdateBatUI() override;
    void GameUpdate() override;
    void AddChatMsg(const MsgPtr<all_msg::PB_WS_ChatMsg>&) override {}
    void AddLeaveMsg(const MsgPtr<all_msg::PB_WS_PlayerLeave>&) override {}

    void StartReplayUI();
    // The bar over the replay, under the HUD, started at 1x.
    void AddReplayToolbar();
    void RemoveReplayToolbar();
    void ShowReplayResult(const all_msg::PB_WS_SC_GameOver& over, bool isShow, bool isFadeIn);

    std::unique_ptr<ReplayData> replayData;
    std::optional<std::string> data;
    engine::Ref<engine::GameObject> replayToolbar;
    std::vector<MsgPtr<all_msg::PB_WS_SC_PlayerInfo>> replayInfos;
    uint32_t selfId = 0;
    Vec2f dragDelta{0.0f, 0.0f};
    float dragMoveCount = 1.0f;
    Vec2f dragCameraFrom{0.0f, 0.0f};
    Vec2f dragCameraTo{0.0f, 0.0f};
    float fovScale = 1.0f;
    bool recordMode = false;
    std::shared_ptr<GameReplayCameraConfig> cameraConfig;
    engine::Ref<engine::GameObject> replayListener;
    float TimeScaleOver = 0.0f;
    // True when the content ran out before its game-over frame.
    bool cutShort = false;
    // True when the content ran out before its battle started, or its battle's
    // scene is not in this client; the replay left.
    bool endedBeforeStart = false;
    // Why it could not start, when not because its frames ran out.
    std::string notStartedWhy;

    // The engine's time scale by default; tests and the bench set their own.
    std::function<float()> timeScale;

protected:
    uint32_t OwnViewId() const override { return selfId; }

private:
    void PushPacket();
    void SetReplayInfos();
    void CheckStall(float dt);
    void CheckDryBeforeStart(float dt);
    // The replay cannot start: back to the lobby, whose list says so.
    // `told` is what the run says of it; empty: its frames ended.
    void LeaveBeforeStart(const std::string& why, const std::string& told = {});
    float dryBeforeStart = 0.0f;
    int lastFrame = -1;
    float stalled = 0.0f;
    // The content held no usable frame: the replay ends at once.
    bool noFrames = false;
    // The replay's first activation has shown its start and its toolbar, whatever first-time flag was recorded.
    bool replayUiStarted = false;
};

// The core's hook for replays.
void InstallReplaySeam();
