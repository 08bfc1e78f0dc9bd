#pragma once
// Reward icons that burst out around the point where a reward was earned and
// fly to the counter that receives it (coins, gems, trophies, debris, captain
// experience, liveness points). Each icon is made from its template under one
// holder object of the scene's UI root, scattered at random around the start,
// sent on its way after a random delay and gone when it arrives. The caller
// updates the counter itself.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Template.h"

class UIRevRes {
public:
    UIRevRes() = delete;
    static constexpr const char* HOLDER = "OutsiderPrefab/RevRes";

    // The holder of every flying icon; made again when its scene went.
    static inline engine::Ref<engine::GameObject> instRevRes;

    static void Show(int num, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay,
                     const std::shared_ptr<const engine::Template>& inst, engine::GameObject* followObj);
    static void ShowGoldRev(int goldNum, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay);
    static void ShowGemRev(int gemNum, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay);
    static void ShowTrophiesRev(int troNum, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay);
    static void ShowDebirsRev(int debirsNum, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay);
    static void ShowLevelExp(engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay);
    static void ShowLivenessRev(int livenessNum, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time,
                                float radDelay, engine::GameObject* followObj);
    static void ShowKillRev(int killNum, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay);
    static void ShowHonorRev(int honorNum, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time, float radDelay);
    static void ShowPartRev(int partNum, int quality, engine::Vector3 from, engine::Vector3 to, float ExpRad, float time,
                            float radDelay);
    static void GenerateRevRes();
    // Pixels of scatter for a radius authored for a screen 1920 wide.
    static float ScatterPixels(float ExpRad, int screenWidth) { return static_cast<float>(screenWidth) / 1920.0f * ExpRad; }

private:
    static void ShowTemplate(const char* path, int num, engine::Vector3 from, engine::Vector3 to, float ExpRad,
                             float time, float radDelay, engine::GameObject* followObj);
};
