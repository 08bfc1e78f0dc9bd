// The lobby's 3D stage: each ship of the table, the default one included,
// shows its own model (the one whose mounts are that ship's guns).
#include <gtest/gtest.h>

#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "lobby/root/MasterControl.h"
#include "tests/lobby/root/LobbyFixture.h"

namespace {

using ShipStage = LobbyFixture;

TEST_F(ShipStage, EachShipOfTheTableShowsItsOwnModel) {
    json p = Profile();
    p["dock"]["current"] = 0;  // the default ship: row 0
    OpenLobby(p);
    ASSERT_TRUE(ShipDB::pros);
    const auto& rows = *ShipDB::pros;
    const size_t n = ShipOutsideDB::shipOutside.shipsBase.size();
    ASSERT_GT(n, 3u);
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + " " + rows[i]->name);
        if (i > 0) {
            Root()->SetShowCurrentIndex(static_cast<int>(i));
            Root()->ShowCurrentShip();
        }
        EXPECT_EQ(Root()->showCurrentIndex, static_cast<int>(i));
        engine::Transform& stage = Root()->modelShip->transform();
        ASSERT_EQ(stage.childCount(), 1);
        engine::Transform* model = stage.GetChild(0);
        ASSERT_TRUE(rows[i]->guns && !rows[i]->guns->empty());
        for (const auto& gun : *rows[i]->guns) EXPECT_TRUE(model->FindDeep(gun.name)) << gun.name;
    }
    // Back to the current ship from another one.
    Root()->SetShowCurrentIndex(0);
    Root()->ShowCurrentShip();
    ASSERT_EQ(Root()->modelShip->transform().childCount(), 1);
    EXPECT_EQ(MasterControl::ShipModelPath(0), "Prefab/Ships/uShip_" + std::to_string(rows[0]->ship_id));
}

}  // namespace
