#pragma once
// One timed effect the server put on a ship (burning, shield, diving ...).
// Counted down one frame per confirmed step; the diving effect also drives
// the ship's dive depth and status.
#include <memory>

#include "proto/all_msg.pb.h"

class PhysicsShipObj;

enum class DiveStatus : int { CAN_UP = 0, CAN_DOWN = 1, UP_PROGRESS = 2, DOWN_PROGRESS = 3, NONE = 4 };

class EffectObject {
public:
    using Record = std::shared_ptr<all_msg::PB_WS_SC_PlayerEffect>;

    // Applies the one-off part of a new entry (payload heal or damage).
    EffectObject(Record eff, PhysicsShipObj* ship, int frame = 0);

    void Update(int frame = 0);  // one frame of the effect
    bool IsOver() const { return effect->left_frames() <= 0; }
    all_msg::EFFECT_TYPE GetEffType() const { return effect->type(); }
    DiveStatus GetDiveState() const;

    bool IsDead() const { return effect->events() == all_msg::EFFECT_EVENT_DEAD; }
    int GetTotalFrame() const { return effect->total_frames(); }
    uint32_t GetId() const { return effect->player_id(); }
    float GetDiveDepth() const { return diveDepth; }
    void ChangeState(Record eff);

    Record effect;  // counted down in place
    PhysicsShipObj* obj = nullptr;
    float diveDepth = 0.f;
    float diveSpeed = 0.f;
};
