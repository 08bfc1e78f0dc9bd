/*
 * Spreads the sight checks over many calls, one own ship per turn. Sightings gather in rayShips
 * across turns, and a closing turn uses them to hide unseen enemies and start over. With three own
 * ships and CALC_FRAME 10, a full round takes 40 calls.
 */
#include "battle/sim/RayCastHandle.h"

#include <algorithm>

#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/XBox2D.h"
#include "core/GameConfig.h"

RayCastHandle::RayCastHandle(RemoteWorld* w)
    : world(w), rayCastUI{XBox2D::LOW_WALL_DEF, XBox2D::NORMAL_WALL_DEF, XBox2D::AIR_WALL_DEF} {}

void RayCastHandle::Update(const ShipList& selfTeam, const ShipList& emyTeam) {
    ++tempFrame;
    if (tempFrame < CALC_FRAME) return;
    tempFrame = 0;
    if (shipIndex >= 0 && shipIndex < static_cast<int>(selfTeam.size())) {
        const auto& ship = selfTeam[static_cast<size_t>(shipIndex)];
        if (ship && !ship->IsDead()) {
            const b2Vec2 from = ship->GetPos();
            for (const auto& enemy : emyTeam) {
                if (!enemy || enemy->IsDead()) continue;
                const b2Vec2 to = enemy->GetPos();
                if (XBox2D::RayCastByUserData(rayCastUI, from, to)) continue;
                if (b2Distance(from, to) < GameConfig::LockDis) {
                    enemy->needShowUI = true;
                    // Several own ships may add the same enemy; the closing turn only asks whether
                    // its id occurs.
                    rayShips.push_back(enemy);
                }
            }
        }
        // A null or dead ship uses up its turn too, otherwise the pass would stick on it.
        ++shipIndex;
        return;
    }
    // Every own-team ship had its turn: keep what someone saw, hide the rest.
    for (const auto& enemy : emyTeam) {
        if (!enemy) continue;
        const bool seen = std::any_of(rayShips.begin(), rayShips.end(), [&](const auto& s) {
            return s && s->GetId() == enemy->GetId();
        });
        if (!seen || enemy->IsDead()) enemy->needShowUI = false;
    }
    shipIndex = 0;
    rayShips.clear();
}
