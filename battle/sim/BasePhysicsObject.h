#pragma once
// A simulated body (ship, torpedo, payload): its physics body, the ship stats
// (ships only) and the rule that turns body motion into pose samples.
#include <memory>

#include "battle/sim/BaseObject.h"
#include "battle/sim/XBox2D.h"

namespace all_msg { class PB_WS_SC_PlayerInfo; }
class ShipProperty;

class BasePhysicsObject : public BaseObject {
public:
    BasePhysicsObject();
    ~BasePhysicsObject() override;
    BasePhysicsObject* AsBody() override { return this; }

    // id from player_id, property from static_info.
    void InitProperty(const all_msg::PB_WS_SC_PlayerInfo& pp);

    XBox2D* GetBox2d() const { return box2d.get(); }
    ShipProperty* GetProperty() const { return property.get(); }

    float GetRotation() const;  // minus the body angle
    void SetSleep(bool b);
    b2Vec2 GetTempLinearVel() const;
    // Appends (x, y, rotation, dt) when sampling is allowed and the body has
    // moved since the last sample; `isPlayer` has no effect.
    void CreatePosInQueue(float dt, bool isPlayer);

    std::unique_ptr<XBox2D> box2d;
    std::unique_ptr<ShipProperty> property;
    Vec4f prePos;
};
