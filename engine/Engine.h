#pragma once
// The engine: settings, the main loop and the process-level facades.
//
//   engine::Engine::Reset(settings);        // fresh engine (tests: in SetUp)
//   engine::SceneManager::LoadScene("NewLogin");
//   for (...) engine::Engine::Get().Tick(1.0 / 30);
//   engine::Engine::Get().Quit();           // OnApplicationQuit, then everything destroyed
//
// One frame of Tick(dt): time advances (dt capped by Time::maximumDeltaTime,
// scaled by Time::timeScale), pending Starts, fixed steps from the
// accumulated scaled time (FixedUpdate, then fixed-step routines), pending
// Starts, Update, routines, LateUpdate, end-of-frame routines and callbacks,
// deferred destroys, then a scene load asked for during the frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Log.h"

namespace engine {

struct EngineSettings {
    std::filesystem::path contentDir = KH_CONTENT_DIR;
    // Persistent data folder (preferences, save files). Empty: a per-process temp folder.
    std::filesystem::path dataDir;
    // Downloaded resources looked up first where asked; empty: dataDir/"data".
    std::filesystem::path downloadDir;
    int screenWidth = 1280;
    int screenHeight = 720;
    float dpi = 160;
    int targetFrameRate = 30;
    float fixedDeltaTime = 0.02f;
    std::uint32_t randomSeed = 12345;
};

struct EngineStats {
    std::int64_t frames = 0;
    std::int64_t objectsCreated = 0;
    std::int64_t objectsDestroyed = 0;
    std::int64_t componentsCreated = 0;
    std::int64_t scenesLoaded = 0;
    std::int64_t templatesInstantiated = 0;
    std::int64_t routineErrors = 0;
    std::int64_t callErrors = 0;  // exceptions caught from lifecycle calls
};

class EngineState;

class Engine {
public:
    // The live engine; created with default settings on first use. Inline:
    // every time, transform and object call of every frame comes through here.
    static Engine& Get() { return live_ ? *live_ : Create(); }
    // Destroys the current engine (OnDisable/OnDestroy, no quit calls) and
    // starts a fresh one with these settings.
    static void Reset(const EngineSettings& settings = {});
    // Destroys the engine without a new one (end of process, tests).
    static void Shutdown();

    const EngineSettings& settings() const;
    const EngineStats& stats() const;

    // One frame of `dt` seconds of real time.
    void Tick(double dt);
    bool inTick() const;

    // OnApplicationPause(paused) on every active component.
    void Pause(bool paused);
    bool paused() const;
    // OnApplicationQuit on every active component, preferences saved, then every object destroyed.
    void Quit();
    // Application::Quit() asks; the host loop reads this and calls Quit().
    bool quitRequested() const;

    // Runs once at the end-of-frame step of the current frame (or the next
    // frame when called outside Tick).
    void AtEndOfFrame(std::function<void()> fn);

    EngineState& state();  // internal

    ~Engine();

private:
    explicit Engine(const EngineSettings& s);
    static Engine& Create();
    static inline Engine* live_ = nullptr;  // the one Reset made, or null
    std::unique_ptr<EngineState> state_;
};

// Process settings and requests.
class Application {
public:
    Application() = delete;
    static const std::filesystem::path& persistentDataPath();
    static const std::filesystem::path& downloadPath();
    static const std::filesystem::path& contentPath();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isPlaying();
    static void Quit();  // sets Engine::quitRequested
    static inline bool runInBackground = false;
    // Screen sleep time-out, orientation and the console switch: state only.
    static inline int sleepTimeout = -1;
    static inline int orientation = 0;
    static inline bool consoleLogEnabled = true;
};

class Screen {
public:
    Screen() = delete;
    static int width();
    static int height();
    static float dpi();
    static void SetResolution(int w, int h);
};

}  // namespace engine
