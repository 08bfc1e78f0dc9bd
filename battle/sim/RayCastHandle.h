#pragma once
// Staggered line-of-sight pass: one own-team ship per turn casts rays to
// every enemy; enemies seen within the sight distance (GameConfig::LockDis)
// are marked visible. The world runs it only while GameConfig::SHARE_MAP is on.
#include <memory>
#include <string>
#include <vector>

class PhysicsShipObj;
class RemoteWorld;

class RayCastHandle {
public:
    using ShipList = std::vector<std::shared_ptr<PhysicsShipObj>>;

    explicit RayCastHandle(RemoteWorld* w = nullptr);

    // One rendered frame of the pass over the world's two team lists.
    void Update(const ShipList& selfTeam, const ShipList& emyTeam);

    int CALC_FRAME = 10;
    int tempFrame = 0;
    int shipIndex = 0;
    RemoteWorld* world = nullptr;
    std::vector<std::string> rayCastUI;
    ShipList rayShips;
};
