// Ship lookup by id keeps up with every change of the world's ship list: the
// world's own removals and changes made to the list from outside.
#include "tests/battle/sim/world/WorldFixture.h"

namespace worldtest {
namespace {

using ShipLookup = WorldTest;

TEST_F(ShipLookup, FindsEachShipAfterEveryChangeOfTheList) {
    auto w = MakeWorld({Player(1, TEAM_1, true), Player(2, TEAM_1, false), Player(3, TEAM_2, false),
                        Player(4, TEAM_2, false)});
    auto& ships = w->GetAllShips();
    for (uint32_t id = 1; id <= 4; ++id) {
        ASSERT_NE(w->GetShipById(static_cast<int>(id)), nullptr);
        EXPECT_EQ(w->GetShipById(static_cast<int>(id))->GetId(), id);
    }
    EXPECT_EQ(w->GetShipById(9), nullptr);
    EXPECT_EQ(w->GetShipById(-1), nullptr);

    // The world's own removal: gone, and no longer held by the lookup.
    std::weak_ptr<PhysicsShipObj> two = w->GetShipById(2);
    w->RemoveShipById(2);
    EXPECT_EQ(w->GetShipById(2), nullptr);
    EXPECT_EQ(two.use_count(), 1);  // only its team's list keeps it now
    EXPECT_EQ(w->GetShipById(3)->GetId(), 3u);

    // From outside: the list reordered, then a ship replaced by another of the same id.
    std::swap(ships.front(), ships.back());
    EXPECT_EQ(w->GetShipById(1)->GetId(), 1u);
    EXPECT_EQ(w->GetShipById(4)->GetId(), 4u);
    auto again = std::make_shared<PhysicsShipObj>(*Player(3, TEAM_2, false));
    for (auto& s : ships)
        if (s->GetId() == 3) s = again;
    EXPECT_EQ(w->GetShipById(3), again);

    // Two ships of one id: the first in the list is the one found.
    ships.push_back(std::make_shared<PhysicsShipObj>(*Player(1, TEAM_1, false)));
    EXPECT_EQ(w->GetShipById(1), w->GetPlayerShip());
}

}  // namespace
}  // namespace worldtest
