// The own command of a frame: movement from the helm, fire orders from the
// aiming state, the dive order, and the hints for guns that did not fire.
#include <gtest/gtest.h>

#include "battle/sim/OwnCmdBuilder.h"

namespace {

using namespace all_msg;

// A view and HUD stand-in that reports what it was asked to show.
struct FakeView {
    // Everything from here down to lerp is set by a test and read when a hook runs. The builder
    // may also write pendingDive back, through SetDiveAction.
    std::vector<DelayFireVar> ready;  // main-gun orders the aim allows
    FireRef mainRefuse = FireRef::NONE;
    std::vector<PB_WS_FireCmd> subs;
    FireRef subRefuse = FireRef::NONE;
    bool outOfRange = false;
    // Looked up by the order's tag, so entry 1 names the gun of Order(1). A tag past the end of
    // the list counts as a cannon.
    std::vector<std::string> gunTypes;  // per order
    bool friendly = false;
    bool farPlane = false;
    bool dive = false;
    DiveAction pendingDive = DiveAction::NONE;
    float distance = 100.0f, lerp = 0.0f;

    // What the builder showed or played, in call order. The bool that comes with a hint is
    // dropped, so no test here checks it.
    std::vector<std::string> side, msgs, sounds;

    // The hooks hold a pointer to this view, so it must stay alive and in place for as long as the
    // builder is used. They read the fields at call time, which lets a test change them after
    // binding.
    void Bind(OwnCmdBuilder& b) {
        auto& h = b.hooks;
        h.GetUserCmd = [](float angle) {
            PB_WS_UserCmd c;
            c.set_forward(4);
            // Scaled to keep two decimals in an integer: the fixed 1.5 of GetCurRotAngle becomes
            // 150, which proves the builder hands the angle on.
            c.set_view_cmd(static_cast<int>(angle * 100.0f));
            return c;
        };
        h.GetCurRotAngle = [] { return 1.5f; };
        h.GetFireCmdDelay = [this](FireRef& r) {
            r = mainRefuse;
            return ready;
        };
        h.GetSubFireCmd = [this](FireRef& r, bool& oor) {
            r = subRefuse;
            oor = outOfRange;
            return subs;
        };
        h.GetFireCmd = [](const DelayFireVar& d) {
            PB_WS_FireCmd fc;
            // The tag travels as the gun id, so a test can tell which order a fire command was
            // made from.
            fc.set_gun_id(static_cast<uint32_t>(d.hitPos.size()));
            return std::optional<PB_WS_FireCmd>(fc);
        };
        h.GetGunType = [this](const DelayFireVar& d) {
            const size_t i = d.hitPos.size();
            return i < gunTypes.size() ? gunTypes[i] : std::string("cannon");
        };
        h.GetFireDistance = [this] { return distance; };
        h.GetTargetAimLerp = [this] { return lerp; };
        h.isFriendlyFire = [this] { return friendly; };
        h.CheckHasFarPlaneSkill = [this] { return farPlane; };
        h.CheckHasNearPlaneSkill = [] { return false; };
        h.CheckHasDiveSkill = [this] { return dive; };
        h.GetTorpedoFarwardWarnTip = [] { return std::string("Torpedo is launched from the side"); };
        h.GetDiveAction = [this] { return pendingDive; };
        // Writes to the field GetDiveAction reads, so a request cleared by the builder stays
        // cleared for the next command.
        h.SetDiveAction = [this](DiveAction a) { pendingDive = a; };
        h.SetSideHintText = [this](const std::string& k, bool) { side.push_back(k); };
        h.ShowMsgHint = [this](const std::string& t, bool) { msgs.push_back(t); };
        h.PlaySE = [this](const std::string& s) { sounds.push_back(s); };
    }
};

// Orders are told apart by the number of impact points they carry.
DelayFireVar Order(size_t tag) {
    DelayFireVar d;
    d.hitPos.resize(tag);
    return d;
}

TEST(OwnCmdBuilder, MainGunOrdersLeaveInTheFrameTheyWereMade) {
    OwnCmdBuilder b;
    FakeView v;
    v.Bind(b);
    v.ready = {Order(0), Order(1)};
    PB_WS_UserCmd c = b.CreateUserCmd();
    EXPECT_EQ(c.forward(), 4);
    EXPECT_EQ(c.view_cmd(), 150);
    // Must hold before entry 1 is read below.
    ASSERT_EQ(c.fire_cmds_size(), 2);
    EXPECT_EQ(c.fire_cmds(1).gun_id(), 1u);
    // An order left in the queue would still be pending after its own frame.
    EXPECT_TRUE(b.delayFireQueue.empty());
    EXPECT_FALSE(b.isSubGun);
}

TEST(OwnCmdBuilder, HintsByRefusalAndAim) {
    struct Case {
        const char* name;
        std::function<void(FakeView&)> setup;
        std::vector<std::string> side, msgs, sounds;
    };
    // The three lists of a row are the complete expected output, so an empty one means nothing of
    // that kind may be shown. A changed refusal alone is enough to change the row's result: CD
    // gives the reloading text, but the aircraft text once farPlane is set.
    const std::vector<Case> cases{
        {"sub guns out of range, main reason kept without a sub reason",
         [](FakeView& v) { v.outOfRange = true, v.mainRefuse = FireRef::CD; },
         {"HINT_TURRETDIS"}, {"Target is Out of turrets' range", "Reloading..."}, {}},
        {"sub reason replaces the main one",
         [](FakeView& v) { v.mainRefuse = FireRef::CD, v.subRefuse = FireRef::OH; },
         {"HINT_TURRETOH"}, {"Turrets Overheat"}, {"overHeat"}},
        {"reloading carrier", [](FakeView& v) { v.mainRefuse = FireRef::CD, v.farPlane = true; },
         {}, {"Aircraft not ready"}, {}},
        {"torpedo outside its arc", [](FakeView& v) { v.mainRefuse = FireRef::ANGLE; },
         {}, {"Torpedo is launched from the side"}, {}},
        {"torpedo among ready guns hides the friendly-fire message",
         [](FakeView& v) { v.ready = {Order(0), Order(1)}, v.gunTypes = {"cannon", "torpedo"}, v.friendly = true; },
         {"HINT_TORUSE"}, {}, {}},
        {"friendly fire with cannons",
         [](FakeView& v) { v.ready = {Order(0)}, v.friendly = true, v.mainRefuse = FireRef::CD; },
         {}, {"Teammates won't be damaged"}, {}},
        {"far target", [](FakeView& v) { v.ready = {Order(0)}, v.distance = 300.0f; },
         {"HINT_GUNDIS"}, {}, {}},
        {"locked target", [](FakeView& v) { v.ready = {Order(0)}, v.lerp = 1.0f; },
         {"HINT_TARGETICON"}, {}, {}},
    };
    // Builder and view are new for each row, so nothing recorded or remembered in one can reach
    // the next.
    for (const auto& c : cases) {
        OwnCmdBuilder b;
        FakeView v;
        v.Bind(b);
        // Runs after Bind, which works because the hooks look at the view itself and not at a copy
        // of its values.
        c.setup(v);
        b.CreateUserCmd();
        EXPECT_EQ(v.side, c.side) << c.name;
        EXPECT_EQ(v.msgs, c.msgs) << c.name;
        EXPECT_EQ(v.sounds, c.sounds) << c.name;
    }
}

TEST(OwnCmdBuilder, SecondaryGunsFireWhenNoMainGunIsReady) {
    OwnCmdBuilder b;
    FakeView v;
    v.Bind(b);
    // The ready list stays empty, so these three default commands can only come from
    // GetSubFireCmd.
    v.subs.resize(3);
    PB_WS_UserCmd c = b.CreateUserCmd();
    EXPECT_TRUE(b.isSubGun);
    EXPECT_EQ(c.fire_cmds_size(), 3);
}

TEST(OwnCmdBuilder, ADiveRequestLeavesInExactlyOneCommand) {
    OwnCmdBuilder b;
    FakeView v;
    v.Bind(b);
    v.dive = true;
    v.pendingDive = DiveAction::DOWN;
    PB_WS_UserCmd first = b.CreateUserCmd();
    // Built with no new request in between, so it sees whatever the first call left in
    // pendingDive.
    PB_WS_UserCmd second = b.CreateUserCmd();
    ASSERT_EQ(first.ability_cmds_size(), 1);
    EXPECT_EQ(first.ability_cmds(0).type(), ABILITY_DIVING);
    // DiveAction::DOWN goes out as parameter 1.
    EXPECT_EQ(first.ability_cmds(0).param(), 1);
    EXPECT_EQ(second.ability_cmds_size(), 0);

    v.dive = false;  // a ship without the dive skill never sends one
    v.pendingDive = DiveAction::UP;
    EXPECT_EQ(b.CreateUserCmd().ability_cmds_size(), 0);
}

TEST(OwnCmdBuilder, UnboundHooksBuildAnEmptyCommand) {
    OwnCmdBuilder b;
    // Source() returns a callable that builds the command on demand. No hook is set here, so the
    // builder has to get through every step without one.
    auto source = b.Source();
    std::optional<PB_WS_UserCmd> c = source();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->fire_cmds_size(), 0);
    EXPECT_EQ(c->ability_cmds_size(), 0);
}

}  // namespace
