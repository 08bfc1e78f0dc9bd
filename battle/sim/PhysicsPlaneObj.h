#pragma once
// One carrier sortie. Flown on a fixed timeline, one step per confirmed
// frame, without a physics body: the position is computed from the start,
// target and return points. The server decides its fate; the plane view reads
// the phases and positions to fly the models.
#include <functional>
#include <memory>

#include "battle/sim/BaseObject.h"
#include "proto/all_msg.pb.h"

class PhysicsShipObj;

enum class FighterState : int { Launch = 0, FlyForward = 1, ReadyBack = 2, FlyBack = 3, Land = 4, None = 5 };

class PhysicsPlaneObj : public BaseObject {
public:
    PhysicsPlaneObj(const all_msg::PB_WS_SC_Plane& plane, std::shared_ptr<PhysicsShipObj> obj);

    void Update(bool isGameover);
    void ApplyState(all_msg::PLANE_STATE st);
    void SetBombAction(std::function<void(Vec3f)> b) { bomb = std::move(b); }

    bool IsOver() const { return over; }
    bool IsDead() const { return dead; }
    bool IsLost() const { return lost; }
    void setIsOver(bool b) { over = b; }

    int GetCurFlyFrame() const { return cur_fly_frame; }
    int GetTotalFlyFrame() const { return total_fly_frame; }
    int GetGunId() const { return gun_id; }
    int GetFirePlayerId() const { return firePlayerId; }
    FighterState GetFighterState() const { return fstate; }
    float GetFlyLerp() const { return flyLerp; }
    all_msg::PLANE_STATE GetPlaneState() const { return pstate; }

    Vec2f GetFramePos(int f) const;
    Vec3f Get3DFramePos(int f, float height) const;
    Vec3f GetCurrentPosition(float height) const { return {curPos.x, height, curPos.y}; }
    Vec3f GetCurPos() const { return {curPos.x, curPos.y, 0.0f}; }
    // Position at a time counted in hundredths of a frame.
    Vec2f GetTickPos(int tick) const;

    Vec2f GetToEnd() const { return end - start; }
    Vec2f GetToBack() const { return back - end; }
    Vec3f GetToEndForward() const;
    Vec3f GetToBackForwrd() const;
    Vec3f GetFighterForward() const;
    Vec3f GetCurForward() const;
    float GetDirFlyState() const;
    Vec2f GetStartPosition() const { return start; }
    Vec2f GetEndPosition() const { return end; }
    void CreatePosInQueue(float dt);
    void ClearPosQueue();

    int firePlayerId = 0;
    Vec2f start, end, back, offset;
    Vec2f curPos;
    int cur_fly_frame = 0;
    int total_fly_frame = 0;
    int gun_id = 0;
    bool over = false;
    bool dead = false;
    bool lost = false;
    std::shared_ptr<PhysicsShipObj> ship;
    all_msg::PLANE_STATE pstate = all_msg::PLANE_NORMAL;
    FighterState fstate = FighterState::Launch;
    int launchFrame = 0, launchFrameCount = 0;
    int backFrame = 0, backFrameCount = 0;
    int landFrame = 0, landFrameCount = 0;
    int flyForwardFrame = 0, flyForwardFrameCount = 0;
    int flyBackFrame = 0, flyBackFrameCount = 0;
    float flyLerp = 0.0f;
    bool fastmode = false;
    float lastUpdateTime = 0.0f;
    const int bombFallTime = 1;
    int LAUNCH_FRAME = 20;
    int BACK_FRAME = 20;
    int LAND_FRAME = 20;
    int FLY_FRAME = 0;
    std::function<void(Vec3f)> bomb;

private:
    void BuildTimeline();
    // Sets fstate and flyLerp for frame f and returns its position.
    Vec2f getPosByFrame(int f);
    static float Lerp01(int num, int den);
    static float Now();
};
