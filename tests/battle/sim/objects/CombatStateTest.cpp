/*
 * Drives ship objects through their setters, activation record and effect list, then reads back
 * hit points, level, oxygen, dive status and guns. Each test uses the World fixture. Effect makes
 * timed records, which go to a ship through AddEffect or, copied, inside an activation message.
 * Payload and diving records already act when added, and RunEff then moves the list on by one
 * frame per call. One test switches the global config mode and puts it back, because that value is
 * shared by the whole process.
 */
#include <gtest/gtest.h>

#include "SimFixtures.h"

namespace {
using simtest::World;
using CombatStateTest = World;

// Each call makes a new shared record, so counting one down leaves the others alone. What param2
// means depends on the type: depth change per step for diving, points healed for a payload.
EffectObject::Record Effect(all_msg::EFFECT_TYPE type, int left, float p1 = 0.f, float p2 = 0.f) {
    auto e = std::make_shared<all_msg::PB_WS_SC_PlayerEffect>();
    e->set_type(type);
    e->set_left_frames(left);
    e->set_param1(p1);
    e->set_param2(p2);
    return e;
}

TEST_F(CombatStateTest, ExperienceAndCaptainLevel) {
    auto s = Ship(1);
    // A level is 100 points and the percentage is the rest: 250 gives level 2 and 0.5. Storage
    // stops at 500, where the percentage reads 1 instead of falling back to 0.
    struct Case {
        int exp, stored, level;
        float percent;
    } cases[] = {{0, 0, 0, 0.f},     {99, 99, 0, 0.99f},  {100, 100, 1, 0.f},
                 {250, 250, 2, 0.5f}, {499, 499, 4, 0.99f}, {900, 500, 5, 1.f}};
    for (const auto& c : cases) {
        s->SetExp(c.exp);
        EXPECT_EQ(s->GetExp(), c.stored) << c.exp;
        EXPECT_EQ(s->GetCaptainLevel(), c.level) << c.exp;
        EXPECT_NEAR(s->GetCaptainExpPercent(), c.percent, 1e-6f) << c.exp;
    }
    // Hit points grow with the captain: 1000 base, 1.2 at level 5.
    EXPECT_EQ(s->GetMaxHp(), 1200);
    s->SetExp(0);
    EXPECT_EQ(s->GetMaxHp(), 1000);
}

TEST_F(CombatStateTest, HitPointsStayInRange) {
    auto s = AliveShip(1, 0, 0);
    s->AddDropHp(300);
    EXPECT_EQ(s->GetCurrentHp(), 700);
    // A negative amount repairs: 300 - 1000 would be -700, so the damage is held at 0.
    s->AddDropHp(-1000);
    EXPECT_EQ(s->dropHp, 0);
    EXPECT_TRUE(s->IsFullHp());
    s->AddDropHp(5000);
    EXPECT_EQ(s->dropHp, s->GetMaxHp());
    // The damage already stands at the maximum, so a plain int sum would overflow here.
    s->AddDropHp(std::numeric_limits<int>::max());
    EXPECT_EQ(s->dropHp, s->GetMaxHp());
    s->AddDropHp(std::numeric_limits<int>::min());
    EXPECT_EQ(s->dropHp, 0);
    // Repair: 40 reduced by the crew's repair bonus (none here).
    EXPECT_EQ(s->GetRepair(), 40);
}

TEST_F(CombatStateTest, ActivationKeepsEarnedCounts) {
    auto s = Ship(1);
    s->killCount = 3;
    auto d = simtest::Alive(0, 0);
    d.set_kill_cnt(7);
    d.set_dead_cnt(2);
    d.set_assist_cnt(4);
    d.set_exp(250);
    d.set_section(9);
    d.set_oxygen_frames(120);
    d.set_diving_depth(12);
    *d.add_effect_players() = *Effect(all_msg::EFFECT_BURNING, 5);
    *d.add_effect_players() = *Effect(all_msg::EFFECT_SHIELD, 5);
    ASSERT_TRUE(s->Active(d));
    // The 3 kills the ship already had win over the record's 7, while deaths and assists are taken
    // from the record.
    EXPECT_EQ(s->GetKillCount(), 3);
    EXPECT_EQ(s->GetDeadCount(), 2);
    EXPECT_EQ(s->GetAssistCount(), 4);
    EXPECT_EQ(s->GetCaptainLevel(), 2);
    EXPECT_EQ(s->section, 9);
    EXPECT_EQ(s->GetOxygenValue(), 120);
    EXPECT_EQ(s->GetDiveStatus(), DiveStatus::CAN_UP);
    EXPECT_EQ(s->effects.size(), 2u);
    // A second activation replaces instead of adding: assists fall from 4 to 1 and the old effects
    // go.
    d.set_assist_cnt(1);
    d.clear_effect_players();
    d.set_diving_depth(0);
    ASSERT_TRUE(s->Active(d));
    EXPECT_EQ(s->GetAssistCount(), 1);
    EXPECT_TRUE(s->effects.empty());
    EXPECT_EQ(s->GetDiveStatus(), DiveStatus::CAN_DOWN);
}

TEST_F(CombatStateTest, EffectsCountDownAndDrive) {
    auto s = AliveShip(1, 0, 0, 0, 5);  // the submarine
    ASSERT_TRUE(s->CheckHasDiveSkill());
    EXPECT_TRUE(s->AddEffect(Effect(all_msg::EFFECT_BURNING, 2)));
    EXPECT_TRUE(s->AddEffect(Effect(all_msg::EFFECT_DIVING, 10, 0.f, 3.f)));
    EXPECT_EQ(s->effects.size(), 2u);
    // The positive param2 sets the downward direction as soon as the record is added, before any
    // step; two steps of 3 then give depth 6.
    EXPECT_EQ(s->GetDiveStatus(), DiveStatus::DOWN_PROGRESS);
    EXPECT_EQ(s->GetDiveQueue()->size(), 1u);
    s->RunEff(0.1f);
    s->RunEff(0.1f);
    EXPECT_EQ(s->effects.size(), 1u);  // the burning ran out on its own frames
    EXPECT_FLOAT_EQ(s->GetDiveDepth(), 6.f);
    // A second diving record refreshes: the depth goes on by the new change,
    // the status still follows the first record's direction.
    EXPECT_FALSE(s->AddEffect(Effect(all_msg::EFFECT_DIVING, 1, 99.f, -2.f)));
    // 6 - 2 = 4, and the refreshed single frame runs out in the same step. With no diving record
    // left, the status comes from the depth, which is still above 0.
    s->RunEff(0.1f);
    EXPECT_FLOAT_EQ(s->GetDiveDepth(), 4.f);
    EXPECT_TRUE(s->effects.empty());
    EXPECT_EQ(s->GetDiveStatus(), DiveStatus::CAN_UP);
    // One entry from adding the effect and one from each of three steps; the refresh adds none.
    EXPECT_EQ(s->GetDiveQueue()->size(), 4u);
    EXPECT_EQ(s->GetDiveQueue()->back(), Vec2f(4.f, 0.1f));

    // A record already over is dropped at the next step.
    s->AddEffect(Effect(all_msg::EFFECT_SHIELD, 0));
    s->RunEff(0.1f);
    EXPECT_TRUE(s->effects.empty());

    // A dead ship's effects stop counting.
    s->AddEffect(Effect(all_msg::EFFECT_BURNING, 3));
    s->SetDead();
    s->RunEff(0.1f);
    EXPECT_EQ(s->effects.front()->effect->left_frames(), 3);
}

TEST_F(CombatStateTest, PayloadEffectHealsOrDamagesOnce) {
    // The fraction is cut towards zero: from 100 damage, 2.7 heals 2 and 0.5 heals nothing. 1e30
    // doesn't fit an int, yet must end as a full repair.
    struct Case {
        float param2;
        int dropAfter;
    } cases[] = {{2.7f, 98}, {-2.7f, 102}, {0.5f, 100}, {1e30f, 0}};
    for (const auto& c : cases) {
        auto s = AliveShip(1, 0, 0);
        s->AddDropHp(100);
        s->needShowRehp = false;
        s->AddEffect(Effect(all_msg::EFFECT_PAYLOAD, 5, 0.f, c.param2));
        EXPECT_EQ(s->dropHp, c.dropAfter) << c.param2;
        s->AddEffect(Effect(all_msg::EFFECT_PAYLOAD, 5, 0.f, c.param2));  // refresh only
        EXPECT_EQ(s->dropHp, c.dropAfter) << c.param2;
    }
    // Ship alone doesn't activate the ship, so it isn't alive and the payload leaves its damage as
    // it was.
    auto dead = Ship(2);
    dead->dropHp = 10;
    dead->AddEffect(Effect(all_msg::EFFECT_PAYLOAD, 5, 0.f, -5.f));
    EXPECT_EQ(dead->dropHp, 10);
}

TEST_F(CombatStateTest, OxygenRefillsToTheTopAndDrains) {
    auto sub = AliveShip(1, 0, 0, 0, 5);
    ASSERT_EQ(sub->GetMaxOxygenByFrame(), 300);
    sub->oxygenFrames = 298;
    sub->ShowOxygen();
    EXPECT_EQ(sub->GetOxygenValue(), 300);
    sub->ShowOxygen();
    EXPECT_EQ(sub->GetOxygenValue(), 300);
    // A depth above 0 turns the refill into a drain, and the second call must stop at 0.
    sub->diveDepth = 5.f;
    sub->oxygenFrames = 1;
    sub->ShowOxygen();
    sub->ShowOxygen();
    EXPECT_EQ(sub->GetOxygenValue(), 0);
    // Only ships that can dive use oxygen.
    auto ca = AliveShip(2, 30, 0, 0, 1);
    ca->oxygenFrames = 10;
    ca->ShowOxygen();
    EXPECT_EQ(ca->GetOxygenValue(), 10);
}

TEST_F(CombatStateTest, ShipPropertiesFromRecordAndTable) {
    auto p = simtest::Player(1, 4);  // the carrier: its launchers reload from plane_reload
    auto cv = std::make_shared<PhysicsShipObj>(p);
    for (const auto& g : *cv->GetCannons()) {
        if (g.type == "plane") {
            EXPECT_FLOAT_EQ(g.coolDown, 20.f);
        }
        if (g.type == "sub_gun") {
            EXPECT_FLOAT_EQ(g.coolDown, 2.f);
        }
        if (g.type == "air_gun") {
            EXPECT_FLOAT_EQ(g.coolDown, 6.f);
        }
    }
    auto ca = Ship(2, 1);
    for (const auto& g : *ca->GetCannons()) {
        if (g.type == "torpedo") {
            EXPECT_FLOAT_EQ(g.coolDown, 12.f);
        }
        if (g.type == "cannon") {
            EXPECT_FLOAT_EQ(g.coolDown, 6.f);
        }
    }
    // Each ship keeps its own gun records.
    auto ca2 = Ship(3, 1);
    // This compares the pointers, since two ships of the same table id have equal gun values.
    EXPECT_NE(ca->GetCannons(), ca2->GetCannons());
    EXPECT_EQ(ca->GetShipType(), "CA");
    EXPECT_EQ(ca->GetPropertySize(), Vec2f(2.8f, 19.f));
    EXPECT_EQ(ca->GetCountry(), "DE");
    EXPECT_FLOAT_EQ(ca->GetProperty()->GetBulletSpeedY(), 22.5f);

    // The mode matters while the ship is built: it is back to RELEASE before the country is read,
    // and the ship still answers BC.
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::REVIEW;
    auto review = Ship(4, 1);
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    EXPECT_EQ(review->GetCountry(), "BC");

    // A ship id missing from the table still gives a usable ship.
    auto unknown = Ship(5, 777);
    EXPECT_FALSE(unknown->GetProperty()->HasBasePro());
    // The gun list is empty, not null, so callers can loop over it without a check.
    EXPECT_TRUE(unknown->GetCannons()->empty());
    EXPECT_GT(unknown->GetBox2d()->GetMass(), 0.f);
}

}  // namespace
