#pragma once
// Render resolution that follows the measured frame rate: a few height tiers
// below the start size, stepped down when the rate stays low and back up
// after a run of good samples, with a settling pause after every step.
#include <string>
#include <functional>
#include <vector>

#include "engine/Component.h"

class DynamicResolution : public engine::Component {
public:
    static DynamicResolution* inst();

    float originWidth = 1920.0f, originHeight = 1080.0f;
    float aspect = 1.0f;
    float curWidth = 1920.0f, curHeight = 1080.0f;
    int frameCount = 0;
    double lastTime = 0.0;
    float updateTime = 0.5f;
    std::vector<float> fpsList;
    int samplingCount = 10;
    float flowFps = 7.5f;
    std::vector<float> resolutionTier{1.0f, 0.8333f, 0.667f, 0.5f, 0.444f};
    int curTier = 0;
    float watchTime = 2.0f, watchCount = 0.0f;
    bool isWatching = true;
    int defSteadyTime = 5, steadyTime = 5;
    int steadyCount = 0;
    bool stopSampling = false;
    float baseFps = 30.0f;
    float lastSample = 0.0f;

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    void Open() { stopSampling = false; }
    void Close() { stopSampling = true; }
    void ForceSet(float resolution) { UpdateResolution(resolution); }
    float GetSample() const { return lastSample; }
    float GetCurResolution() const { return curHeight; }

    // One average frame rate: -1 steps down, +1 up, 0 keeps the tier.
    int Decide(float avg);
    // Applies a decision and starts the settling pause.
    void Step(int decision);
    void UpdateResolution(float resolution);
    // Real time the samples are taken on (the engine's, unless a test sets its own).
    double Now() const;
    std::function<double()> clock;

private:
    static inline DynamicResolution* instance = nullptr;
};
