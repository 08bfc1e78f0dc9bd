/*
 * Applies and counts down a server effect on a ship. A payload acts once on construction, while
 * diving changes the depth with each Update. The record is shared and counted down in place, so
 * its other holders see the same remaining frames.
 */
#include "battle/sim/EffectObject.h"

#include <cmath>
#include <limits>

#include "battle/sim/PhysicsShipObj.h"

namespace {
float Finite(float v) { return std::isfinite(v) ? v : 0.f; }
}  // namespace

EffectObject::EffectObject(Record eff, PhysicsShipObj* ship, int /*frame*/)
    : effect(std::move(eff)), obj(ship) {
    // The other methods read the record unchecked, so a missing one becomes a default record.
    if (!effect) effect = std::make_shared<all_msg::PB_WS_SC_PlayerEffect>();
    switch (effect->type()) {
        case all_msg::EFFECT_DIVING:
            diveDepth = Finite(effect->param1());
            diveSpeed = Finite(effect->param2());
            break;
        case all_msg::EFFECT_PAYLOAD: {
            // Once, when the entry is created: heal a positive amount, damage otherwise.
            float p = Finite(effect->param2());
            // Bounded before the cast, as converting a float outside the int range is undefined. A
            // param2 of 50.8 heals 50, and -30.9 costs 30.
            p = std::fmax(std::fmin(p, 1e9f), -1e9f);
            int amount = static_cast<int>(std::trunc(p));
            if (obj && !obj->IsDead()) {
                if (amount >= 1) {
                    obj->needShowRehp = true;
                    obj->AddDropHp(-amount);
                } else {
                    obj->AddDropHp(-amount);  // amount <= 0: its absolute value is lost
                }
            }
            break;
        }
        default:
            break;
    }
}

void EffectObject::Update(int /*frame*/) {
    // Counting continues below zero and stops at the minimum, where another decrement would
    // overflow.
    if (effect->left_frames() > std::numeric_limits<int32_t>::min())
        effect->set_left_frames(effect->left_frames() - 1);
    if (effect->type() == all_msg::EFFECT_DIVING) diveDepth += Finite(effect->param2());
}

DiveStatus EffectObject::GetDiveState() const {
    // A finished descent allows surfacing, and a finished ascent allows diving; a speed of 0
    // counts as ascent.
    if (IsOver()) return diveSpeed > 0.f ? DiveStatus::CAN_UP : DiveStatus::CAN_DOWN;
    return diveSpeed > 0.f ? DiveStatus::DOWN_PROGRESS : DiveStatus::UP_PROGRESS;
}

void EffectObject::ChangeState(Record eff) {
    // A null record keeps the old one. A payload isn't applied again here, only in the
    // constructor.
    if (eff) effect = std::move(eff);
}
