/*
 * Clears BatNet's pointer to a battle being destroyed.
 */
#include "battle/protocol/BatNetBattle.h"

#include "battle/protocol/BatNet.h"

BatNetBattle::~BatNetBattle() {
    // A different battle bound since then stays bound.
    if (BatNet::HasInstance()) BatNet::Instance().Unbind(this);
}
