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

protected:
    // A replay has no ship to predict: the local step only keeps the local
    // counter (and the cool-down refresh) on its schedule. The physics step a
    // live client takes here would hold every body of a replay at rest, and
    // its only effect would be contact corrections timed by the rendered
    // frames, which would make a replay end differently at 1x and at 2x.
    // What a replay reproduces is the confirmed world: the remote steps.
    void UpdateSelf(float tf) override;
};
