/*
 * Adapts the shared world to a replay: the local step goes to sWorld, and sleep changes reach
 * ships and torpedoes alike.
 */
#include "battle/sim/ReplayWorld.h"

#include "battle/sim/BasePhysicsObject.h"
#include "battle/sim/SelfWorld.h"

void ReplayWorld::SetSleep(bool active, bool isSelf) {
    if (isSelf) return;
    // Null entries and ships without a body are skipped.
    for (const auto& s : ships)
        if (auto* body = s ? s->AsBody() : nullptr) body->SetSleep(active);
    if (selfShip) selfShip->SetSleep(active);
    for (const auto& t : torpedosObj)
        if (t) t->SetSleep(active);
}

void ReplayWorld::UpdateSelf(float /*tf*/) { sWorld->Update(addBullet.get(), updateCd.get()); }

bool ReplayWorld::NeedMove(const PhysicsShipObj* ship) const {
    return ship != nullptr && ship->GetState() != ObjectState::DEAD;
}
