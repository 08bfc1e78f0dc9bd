#pragma once
// A capture point of the battle. The server sends its state whenever it
// changes; between updates every client advances it one remote frame per
// remote step with the last known speeds, so bars and timers move the same way
// everywhere.
#include "proto/all_msg.pb.h"

class FootholdObj {
public:
    explicit FootholdObj(const all_msg::PB_WS_SC_Foothold& info);

    // A later update: only the changing values; position, radius, type, rope
    // length and score limits keep their first values.
    void SetFoothold(const all_msg::PB_WS_SC_Foothold& info);
    void Update(int remoteFrame);

    int GetId() const { return id; }
    int GetPercent() const { return percent; }
    int GetVel() const { return vel; }
    all_msg::FOOTHOLD_SCORE_STATE GetScoreState() const { return scoreState; }
    all_msg::FOOTHOLD_STATE GetState() const { return state; }
    float GetRopePercent() const;
    float GetTeam1ScorePer() const;
    float GetTeam2ScorePer() const;
    bool HasAddPercent() const;
    bool HasAddScore() const;
    bool IsActive() const { return false; }

    int id = 0;
    int percent = 0;
    int vel = 0;
    all_msg::FOOTHOLD_STATE state = all_msg::FOOTHOLD_STATE_LOCK;
    all_msg::FOOTHOLD_SCORE_STATE scoreState = all_msg::FOOTHOLD_SCORE_STATE_NONE;
    int ropeFull = 0;
    int maxScore = 0;
    int maxOvertimeScore = 0;
    float x = 0.0f;
    float y = 0.0f;
    all_msg::EFFECT_TYPE type = all_msg::EFFECT_NONE;
    float radian = 0.0f;
    bool isRemoving = false;
    int team1Score = 0;
    int team2Score = 0;
    int team1PlayerCount = 0;
    int team2PlayerCount = 0;
    int lockFrame = 0;
    bool ropeLocked = false;
    int ropeCurrentFrame = 0;
};
