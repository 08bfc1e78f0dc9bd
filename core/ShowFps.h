#pragma once
// Frame-rate sampler and debug overlays (and the profiler
// switch's overlay).
//
// ShowFps samples the frame rate in every configuration mode: a sample every
// half second of real time (strictly past it), each the rate truncated to an
// integer; the battle interface shows the current rate, and the average since
// the client started is stored at the end of each battle ("avgFps") and sent
// with the next lobby login. With the profiler switch on it also keeps the
// counters of the profiler text. It sits on the persistent root "Main".
//
// DebugScreen prints the frame rate and the frame time when an authored
// object carries it. ProfilerOverlay is the frame-rate counter that the
// profiler switch (GameConfig SHOWPROFILER) adds to the scene and hides.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class GameBattleSeam;
namespace widgets { class Label; }

class ShowFps : public engine::Component {
public:
    using Dic = std::vector<std::pair<std::string, int>>;  // in the order the entries came
    static constexpr float f_UpdateInterval = 0.5f;
    static constexpr std::size_t LIST_ROOM = 180;
    static constexpr std::size_t MIN_SAMPLES = 31;  // fewer: the average is REAL_FRAME

    float f_LastInterval = 0.0f;  // real time since start when the window began
    int i_Frames = 0;
    static inline float f_Fps = 0.0f;
    static inline std::vector<float> fpsList;
    static inline ShowFps* instance = nullptr;

    int hp = 0, damage = 0, subDamage = 0, torpedoDamage = 0;  // nothing reads them
    float nm = 0.0f, km = 0.0f;                                 // nothing reads them
    std::string gTime;
    bool showFps = false;
    std::weak_ptr<GameBattleSeam> gb;
    Dic dic;
    struct TextStyle {
        int fontSize = 22;
        engine::Color color{1.0f, 0.5f, 0.0f, 1.0f};
    } style;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // One frame at that real time since start (Update passes the engine's).
    void Sample(float now);
    float GetFps() const { return f_Fps; }
    static int GetAvgFps();
    void SetGameBattle(const std::shared_ptr<GameBattleSeam>& battle, int hp, int damage, int subGunDamage,
                       int torpedoDamage);
    void InitDic(const Dic& counters) { dic = counters; }
    void UpdateDic(const Dic& counters);
    void Switch();
    std::string dumpText() const;
    // The battle clock as the profiler shows it: minutes, ":" or ":0", seconds.
    static std::string GameTime(int minutes, int seconds);
};

class DebugScreen : public engine::Component {
public:
    int64_t mFrameCount = 0;
    int64_t mLastFrameTime = 0;  // ms
    static inline int64_t mLastFps = 0;

    // What the drawing pass shows (labels are kept as state; nothing is drawn).
    std::string fpsText, deltaText;
    engine::Color color{1, 1, 1, 1};

    void Start() override {}
    void Update() override { UpdateTick(); }
    void LateUpdate() override { DrawFps(); }
    void UpdateTick();
    // One frame at that time in ms (UpdateTick passes the engine's clock).
    void Tick(int64_t nowMs);
    void DrawFps();
    static int64_t TickToMilliSec(int64_t ticks) { return ticks / 10000; }
};

// The frame-rate counter overlay the profiler switch shows: a kept object
// "ProfilerOverlay" with a line of frames a second and frame time and a
// device-information line, which stays hidden.
class ProfilerOverlay : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "ProfilerOverlay";
    static constexpr float FONT_PER_1080 = 45.0f;

    engine::Ref<widgets::Label> counter;
    engine::Ref<widgets::Label> deviceInfo;
    int frames = 0;
    double windowStart = -1;

    // On: made (once) and shown with font size ceil(screen height / 1080 * 45),
    // its device line hidden. Off: hidden if it exists.
    static void Apply(bool on);
    static ProfilerOverlay* Current();

    void Update() override;
};
