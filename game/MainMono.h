#pragma once
// The component of the persistent root object "Main": fixes the process-wide
// settings once, starts GameCore and the lobby transport, forwards every
// frame, fixed step, pause and the quit to them, and runs delayed calls that
// survive scene changes.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class MainMono : public engine::Component {
public:
    static constexpr const char* ROOT_NAME = "Main";
    static constexpr const char* ROOT_TEMPLATE = "Prefab/MainMono";

    // The root component; set when the root starts.
    static inline MainMono* Instance = nullptr;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Runs the action once after that many seconds of scaled game time, on
    // the main thread, never in the frame it was asked in.
    void DelayInvoke(std::function<void()> action, float seconds);
    void DelayInvoke(std::function<void(const std::string&)> action, float seconds,
                     const std::string& argument);
    // The routine of a delayed call, not started; the caller starts it on the root.
    engine::Routine StartDelay(std::function<void()> action, float seconds);
    engine::Routine StartDelayS(std::function<void(const std::string&)> action, float seconds,
                                std::string argument);

    // Called by the boot component when the root already exists.
    void Restart();
    void SetResolution();
    void OnDrawGizmos();

    // The process-wide number culture: "." as decimal separator everywhere.
    static void UseInvariantNumbers();
    // Times the root has run its start in this process (exactly once).
    static inline int startCount = 0;
};
