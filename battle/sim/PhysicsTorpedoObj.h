#pragma once
// Torpedo and escort payload bodies. A torpedo is a small dynamic sensor
// pushed forward every confirmed frame; the server alone decides whom it
// hits. The payload is a static box the server moves along the escort route;
// between its updates the client repeats the server's counters frame by frame.
#include <memory>
#include <vector>

#include "battle/sim/BasePhysicsObject.h"
#include "proto/all_msg.pb.h"

class PhysicsTorpedoObj : public BasePhysicsObject {
public:
    static inline const Vec2f size{0.135f, 3.0f};

    PhysicsTorpedoObj() = default;

    void Init(uint32_t torpedoId, b2Vec2 pos, b2Vec2 vel, float ang, float ac, uint32_t fid,
              int teamId);
    // One confirmed frame: the forward push of mass x acc.
    void Update();

    uint32_t GetFirePlayerId() const { return firePlayerId; }
    int GetFireTeamId() const { return fireTeamId; }
    b2Vec2 GetPos() const;
    b2Vec2 GetLinearVel() const;

    uint32_t firePlayerId = 0;
    int fireTeamId = 0;
    float acc = 0.0f;
};

class PhysicsPayloadObj : public BasePhysicsObject {
public:
    using Route = std::shared_ptr<const std::vector<b2Vec2>>;
    // The size of the escort payload is that of ship 100 of the ship table.
    static constexpr int PAYLOAD_SHIP_ID = 100;

    PhysicsPayloadObj(const all_msg::PB_WS_SC_Payload& pinfo, Route route);

    void InitFrom(const all_msg::PB_WS_SC_Payload& pinfo);
    void SetPayload(const all_msg::PB_WS_SC_Payload& pinfo) { InitFrom(pinfo); }
    void Update(int remoteFrame);
    // Every confirmed step adds a sample, moved or not.
    void CreatePosInQueue(float dt);
    float GetRopePercent() const;
    b2Vec2 GetPosition() const;
    float GetAngle() const;

    int lockFrame = 0;
    all_msg::PAYLOAD_STATE state = all_msg::PAYLOAD_STATE_LOCK;
    int vel = 0;
    int team1Count = 0;
    int ropeFullFrame = 0;
    int ropeCurFrame = 0;
    bool locked = false;
    int leftFrame = 0;
    int middlepoint = 0;
    int m_totalProgress = 0;
    int m_curProgress = 0;

    // The route the payload follows (the view draws it).
    const Route& GetRoute() const { return escorts; }

private:
    void updatePos();
    static float getAngBetween(b2Vec2 from, b2Vec2 to);
    Route escorts;
};
