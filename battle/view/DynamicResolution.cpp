/*
 * Lowers the screen resolution when the frame rate is poor and raises it again after enough good
 * averages. Update waits out a settling pause, then gathers samples in real time; Decide turns the
 * average of a full set into a direction, and Step moves the tier and restarts the pause. The
 * tiers are shares of the screen height read in OnEnable, so that has to run before any step.
 */
#include "battle/view/DynamicResolution.h"

#include <algorithm>
#include <cmath>

#include "core/Outlog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"

DynamicResolution* DynamicResolution::inst() {
    if (!instance) {
        auto* obj = engine::GameObject::Create("dRes");
        instance = obj->AddComponent<DynamicResolution>();
    }
    return instance;
}

double DynamicResolution::Now() const { return clock ? clock() : engine::Time::realtimeSinceStartup(); }

void DynamicResolution::OnEnable() {
    if (!instance) instance = this;
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    originWidth = curWidth = static_cast<float>(engine::Screen::width());
    originHeight = curHeight = static_cast<float>(engine::Screen::height());
    aspect = originHeight > 0.0f ? originWidth / originHeight : 1.0f;
    isWatching = true;
    curTier = 0;
    steadyTime = defSteadyTime;
    steadyCount = 0;
    lastTime = Now();
    UpdateResolution(originHeight);
}

void DynamicResolution::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DynamicResolution::Update() {
    if (stopSampling) return;
    const double now = Now();
    if (isWatching) {
        watchCount += engine::Time::deltaTime();
        if (watchCount >= watchTime) {
            isWatching = false;
            fpsList.clear();
            frameCount = 0;
            lastTime = now;
        }
        return;
    }
    frameCount += 1;
    if (now > lastTime + updateTime) {
        fpsList.push_back(static_cast<float>(frameCount / (now - lastTime)));
        frameCount = 0;
        lastTime = now;
    }
    // Ten samples of just over half a second each make one decision, so by default the tier is
    // judged about every five seconds.
    if (static_cast<int>(fpsList.size()) < samplingCount) return;
    float sum = 0.0f;
    for (float f : fpsList) sum += f;
    const float avg = sum / static_cast<float>(fpsList.size());
    fpsList.clear();
    Step(Decide(avg));
}

int DynamicResolution::Decide(float avg) {
    lastSample = avg;
    // With baseFps at 30 and flowFps at 7.5, an average below 22.5 steps down and one above 26.25
    // counts toward a step up. Averages in between leave steadyCount alone, so the five good ones
    // need not be consecutive.
    if (baseFps - avg > flowFps) {
        steadyCount = 0;
        return -1;
    }
    if (baseFps - avg < flowFps * 0.5f && curTier > 0) {
        steadyCount += 1;
        if (steadyCount >= steadyTime) {
            steadyCount = 0;
            return 1;
        }
    }
    return 0;
}

void DynamicResolution::Step(int d) {
    if (d == 0) return;
    // Tier 0 is the full size, so a decision of -1 raises the index. At either end the tier stays
    // put, but the pause still restarts.
    const int tier = std::clamp(curTier - d, 0, static_cast<int>(resolutionTier.size()) - 1);
    if (tier != curTier) {
        curTier = tier;
        Outlog::Debug("UpdateSampling -> " + std::to_string(d) + " : " + std::to_string(curTier));
        UpdateResolution(originHeight * resolutionTier[static_cast<size_t>(curTier)]);
    }
    watchCount = 0.0f;
    isWatching = true;
}

void DynamicResolution::UpdateResolution(float resolution) {
    Outlog::Debug("UpdateResolution -> " + std::to_string(resolution) + " : " + std::to_string(originHeight));
    // Back at the top tier the start size is asked for again and restored.
    const bool backToOrigin = resolution == originHeight && curHeight != originHeight;
    if ((resolution >= originHeight && !backToOrigin) || resolution == curHeight || !(resolution > 0.0f)) return;
    Outlog::Debug("UpdateResolution -> " + std::to_string(resolution));
    // From a 1920 by 1080 start, tier 2 asks for 720.36 lines and gets 1282 by 721. The start size
    // is restored from its stored numbers, free of this rounding.
    const float h = backToOrigin ? originHeight : std::ceil(resolution);
    const float w = backToOrigin ? originWidth : std::ceil(aspect * h);
    engine::Screen::SetResolution(static_cast<int>(w), static_cast<int>(h));
    curWidth = w;
    curHeight = h;
}
