#pragma once
// One of the assault points, taken one after the other. Advanced one remote
// frame per remote step between the server's updates.
#include "proto/all_msg.pb.h"

class AssaultPointObj {
public:
    explicit AssaultPointObj(const all_msg::PB_WS_SC_AssaultPoint& info);

    void SetAssaultPointData(const all_msg::PB_WS_SC_AssaultPoint& info);
    void Update(int remoteFrame);

    int GetId() const { return id; }
    int GetLockFrames() const { return lockFrames; }
    float GetRadian() const { return radian; }
    float GetPosX() const { return pointPosX; }
    float GetPosY() const { return pointPosY; }
    // The two points fill one bar, half each.
    float GetCurPointPercent() const;
    int GetLeftFrames() const { return leftFrames; }
    int GetCurPoint() const { return curPoint; }
    all_msg::ASSAULT_STATE GetState() const { return state; }
    int GetCurPointAssaultPlayers() const { return assaultPlayerCount; }
    float GetCurRopePercent() const;
    bool GetRopeLocked() const { return ropeLocked; }

    int id = 0;
    int lockFrames = 0;
    int leftFrames = 0;
    int phaseFrames = 0;
    int ropeFullFrames = 0;
    int ropeCurFrames = 0;
    bool ropeLocked = false;
    int curProgress = 0;
    int minProgress = 0;
    int maxProgress = 0;
    all_msg::ASSAULT_STATE state = all_msg::ASSAULT_STATE_LOCK;
    int assaultVel = 0;
    int assaultPlayerCount = 0;
    int curPoint = 0;
    float pointPosX = 0.0f;
    float pointPosY = 0.0f;
    float radian = 0.0f;
    // Set when the position moved; the view clears it after moving its marker.
    bool pointHasChange = false;
};
