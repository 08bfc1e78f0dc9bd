// Ship materials, the submerged marker and the ship's fire, as the ship
// templates carry them.
#include "tests/battle/view/ViewFixture.h"

namespace viewtest {
namespace {

class Materials : public ViewTest {};

TEST_F(Materials, TheFireStartsAtHalfHitPointsRunsItsTimeAndARepeatedHitRestartsTheCount) {
    Make({{0, TEAM_1, 0, 0}});
    auto v = OwnView();
    auto* burn = v->burnSys.get();
    ASSERT_TRUE(burn);
    burn->BurnSet(0.51f);
    EXPECT_FALSE(burn->Burning());
    burn->BurnSet(0.5f);
    EXPECT_TRUE(burn->Burning());
    const int plays = burn->pSysFire->playCount();
    auto seconds = [](float s) {
        for (int i = 0; i < static_cast<int>(s * 10.0f + 0.5f); ++i) engine::Engine::Get().Tick(0.1f);
    };
    seconds(6.0f);
    burn->BurnSet(0.3f);  // restarts the count, not the particles
    EXPECT_EQ(burn->pSysFire->playCount(), plays);
    seconds(8.0f);
    EXPECT_TRUE(burn->Burning());
    seconds(3.0f);
    EXPECT_FALSE(burn->Burning());
}

TEST_F(Materials, ABurningHitStartsTheFireOnlyOnABadlyDamagedShipAndNeverWhileSinking) {
    Make({{0, TEAM_1, 0, 0}});
    auto v = OwnView();
    v->UpdateShipBurn({0, 0});
    v->UpdateUI(900, 0, 0, false);  // 0.9 of its hit points: the flag goes, no fire
    EXPECT_FALSE(v->isBurnFire);
    EXPECT_FALSE(v->burnSys->Burning());
    v->UpdateShipBurn({0, 0});
    v->UpdateUI(400, 0, 0, false);
    EXPECT_TRUE(v->burnSys->Burning());
    // The own ship's hull glows with its damage, clamped to 0..1.
    for (const auto& m : v->matControl->mats()) EXPECT_FLOAT_EQ(m->floats["_BurnIntensity"], 0.3f);
    v->matControl->SetShipBurn(1.4f);
    for (const auto& m : v->matControl->mats()) EXPECT_FLOAT_EQ(m->floats["_BurnIntensity"], 1.0f);
    v->state = ObjectState::SHIPDOWN;
    v->UpdateShipBurn({0, 0});
    EXPECT_FALSE(v->isBurnFire);
}

// A replay's viewer is a stand-in that leaves the view's list: the ships it
// watches still burn, show their hit points and turn their turrets.
TEST_F(Materials, WithoutAnOwnShipInTheListTheWatchedShipsStillBurnAndShowTheirHitPoints) {
    Make({{66, TEAM_1, 0, 0}, {1, TEAM_1, 0, 40}, {2, TEAM_2, 40, 0, MathSP::PI / 2}});
    world->RemoveShipById(66);
    view->RemoveShipById(66);
    ASSERT_FALSE(view->GetPlayerShip());
    auto hit = view->GetShipById(2);
    Ship(2)->AddDropHp(600);
    hit->UpdateShipBurn({40, 0});
    auto calm = view->GetShipById(1);
    calm->cannon.front()->turretYaw = 90.0f;
    Frames(3);
    EXPECT_EQ(hit->shipUI.hp, 400);
    EXPECT_TRUE(hit->burnSys->Burning());
    EXPECT_FALSE(hit->isBurnFire);
    EXPECT_NE(calm->cannon.front()->turretYaw, 90.0f);  // turning back to its rest
}

TEST_F(Materials, TheSubmergedMarkerTakesTheTeamColourAndOpensWithTheDive) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 5}, {2, TEAM_2, 40, 0, MathSP::PI / 2, 5}});
    auto enemy = view->GetShipById(2);
    auto* marker = enemy->matControl->subRender.get();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->material->color, ShipLabel::enemyLife1);
    EXPECT_EQ(marker->sortingLayerName, "Particles");  // drawn with the effects, over the sea
    EXPECT_EQ(OwnView()->matControl->subRender->material->color, ShipLabel::friendLife1);
    enemy->currentDiveStatus = DiveStatus::DOWN_PROGRESS;
    enemy->ShowDiveEffect(false);
    EXPECT_TRUE(enemy->matControl->SubRenderShown());
    enemy->currentDiveStatus = DiveStatus::CAN_UP;
    enemy->ShowDiveEffect(false);
    EXPECT_FALSE(enemy->matControl->SubRenderShown());
    EXPECT_FALSE(enemy->shipUI.active);  // a submerged enemy out of sight has no label
}

// The game over takes every label off; a submarine's dive does not bring its
// label back while the battle closes (seen, or coming up out of sight).
TEST_F(Materials, AfterTheGameOverASubmarinesDiveBringsNoLabelBack) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 5}, {2, TEAM_2, 40, 0, MathSP::PI / 2, 5}, {3, TEAM_2, 900, 0, 0, 5}});
    auto seen = view->GetShipById(2);
    auto rising = view->GetShipById(3);
    seen->currentDiveStatus = DiveStatus::CAN_UP;
    rising->currentDiveStatus = DiveStatus::UP_PROGRESS;
    Frame();
    ASSERT_TRUE(seen->shipUI.active);
    ASSERT_TRUE(rising->shipUI.active);
    view->SetGamelOver();
    Frames(3);
    for (const auto& v : view->GetAllShips()) {
        SCOPED_TRACE(v->GetId());
        EXPECT_FALSE(v->shipUI.active);
    }
    // The marker still follows the dive.
    EXPECT_TRUE(seen->matControl->SubRenderShown());
}

TEST_F(Materials, MarkerAndFireLeaveTheFrameLoopWhileIdleAndComeBackWithWork) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 5}, {2, TEAM_2, 40, 0, MathSP::PI / 2, 5}});
    auto enemy = view->GetShipById(2);
    auto* mat = enemy->matControl.get();
    auto* burn = enemy->burnSys.get();
    ASSERT_TRUE(mat && burn);
    auto tick = [](int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(0.1f);
    };
    tick(2);
    // No marker shown, no fire: both are out of the frame loop.
    EXPECT_TRUE(mat->loopIdle());
    EXPECT_TRUE(burn->loopIdle());

    // The dive shows the marker: it follows the ship again, on the water.
    enemy->currentDiveStatus = DiveStatus::DOWN_PROGRESS;
    enemy->ShowDiveEffect(false);
    ASSERT_TRUE(mat->SubRenderShown());
    EXPECT_FALSE(mat->loopIdle());
    mat->transform().SetPosition({12.0f, -3.0f, 7.0f});
    tick(1);
    const engine::Vector3 ship = mat->transform().position();
    const engine::Vector3 at = mat->subRender->transform().position();
    EXPECT_NEAR(at.x, ship.x, 1e-4f);
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);
    EXPECT_NEAR(at.z, ship.z, 1e-4f);
    EXPECT_NE(ship.y, 0.1f);
    EXPECT_FALSE(mat->loopIdle());
    enemy->currentDiveStatus = DiveStatus::CAN_UP;
    enemy->ShowDiveEffect(false);
    tick(1);
    EXPECT_TRUE(mat->loopIdle());

    // Lit, the fire counts its time and goes out after it, then leaves the loop again.
    burn->BurnSet(0.4f);
    EXPECT_FALSE(burn->loopIdle());
    tick(5);
    EXPECT_NEAR(burn->burnCount, 0.5f, 1e-4f);
    tick(static_cast<int>(burn->burnTime * 10.0f) + 20);
    EXPECT_FALSE(burn->Burning());
    EXPECT_TRUE(burn->loopIdle());
}

TEST_F(Materials, TheWakeRunsWhileTheShipMoves) {
    Make({{0, TEAM_1, 0, 0}});
    auto v = OwnView();
    ASSERT_TRUE(v->_pcontrol);
    v->UpdateShipTrans(nullptr, {}, 0.0f, true);
    EXPECT_TRUE(v->_pcontrol->isEmit);
    v->UpdateShipTrans(nullptr, {}, 0.0f, false);
    EXPECT_FALSE(v->_pcontrol->isEmit);
}

}  // namespace
}  // namespace viewtest
