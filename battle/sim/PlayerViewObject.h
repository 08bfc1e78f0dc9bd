#pragma once
// A ship's view (aim) angle and its conversion to and from the integer view
// command every user command carries (MAX_VIEW_CMD stands for pi).
#include "core/GameConfig.h"

class PlayerViewObject {
public:
    static inline int MAX_VIEW_CMD = GameConfig::screenOffset;

    PlayerViewObject() = default;
    explicit PlayerViewObject(float ang) { ResetView(ang); }

    // Stores the angle wrapped into (-pi, pi]; a non-finite angle reads as 0.
    void ResetView(float ang);
    // The command counts the other way round; INT_MIN from a peer reads as INT_MAX.
    void ApplyCmd(int viewCmd);
    float GetAngle() const { return angle; }

    static float cmd2ViewAng(int cmd);
    static int viewAng2Cmd(float ang);

    int GetAngleCmd() const { return -viewAng2Cmd(angle); }
    int GetNewAngleCmd(int cmd) const;
    static float wrapRadianToPNPI(float a);
    static float wrapRadianTo2PI(float a);
    static float lerpRadian(float a, float b, float t);

    float angle = 0.f;
};
