#pragma once
// The lockstep world of a replay: every ship, the recorded player's too,
// follows its recorded commands; there is no own ship to predict.
#include "battle/sim/RemoteWorld.h"

class ReplayWorld : public RemoteWorld {
public:
    using RemoteWorld::RemoteWorld;

    // The own ship's call does nothing; the others' sleep or wake every ship
    // (the own one included) and every torpedo.
    void SetSleep(bool active, bool isSelf) override;
    bool NeedMove(const PhysicsShipObj* ship) const override;
};
