#pragma once
// The planes parked on a carrier's deck: two lines of deck models, the front
// one of the next line handed to the own player's next plane view, the rest
// moving up along the deck.
#include <memory>
#include <vector>

#include "core/MathSP.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine { class GameObject; }
class CannonObject;

struct FighterSlot {
    int fighterId = 0;
    engine::Ref<engine::GameObject> fighterTrans;
    bool isWait = true;
    engine::Vector3 launchPos;
    engine::Ref<engine::GameObject> arrow;
    engine::Ref<engine::GameObject> fighterBody;
};

class AirCraftFighterControl {
public:
    std::vector<std::shared_ptr<FighterSlot>> fighterSlots;
    engine::Ref<engine::GameObject> aircraftTrans;
    std::vector<engine::Vector3> slotPos;
    bool leftLine = true;

    // A parked model shows no arrow: it shows from the launch to the landing.
    static void HideParkedArrows(engine::GameObject* aircraft);
    void Init(const std::vector<std::shared_ptr<CannonObject>>& planes, engine::GameObject* aircraft);
    FighterSlot* GetReadyFighter();
    void UpdateFighter(float dt);
    bool GetFighterLandPos(int id, Vec3f& pos) const;
    void Reset();
    void RunDead();
    void RunAlive();
};
