// The league levels pop-up on its template: each division's first arena and
// threshold for the player and the legion league, rows beyond the arena
// list hidden, and both ways out.
#include <gtest/gtest.h>

#include "ui/XUIManage.h"

#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/league/IntroducePop.h"
#include "tests/ui/ShellFixture.h"

namespace {

// Each test swaps in its own arena table and puts the shared one back afterwards, since the pop-up
// reads the global outside-ship data.
class IntroducePopTest : public ShellFixture {
protected:
    std::vector<ArenaProperty> saved;
    // The reference turns false once the pop-up is destroyed, which is how the tests see that it
    // closed.
    engine::Ref<engine::GameObject> go;
    IntroducePop* pop = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        saved = ShipOutsideDB::shipOutside.arenaInfo;
        // Arenas 1, 4 and 7 open the first three divisions; the list ends at arena 8.
        std::vector<ArenaProperty> arenas(9);
        // Nine arenas A0 to A8 with thresholds 0 to 800; the next lines raise the three division
        // openers so their rows can't be mistaken for neighbours.
        for (int i = 0; i < 9; ++i) arenas[static_cast<std::size_t>(i)] = {"A" + std::to_string(i), i * 100, 0};
        arenas[1].arena = 400;
        arenas[4].arena = 1000;
        arenas[7].arena = 2000;
        ShipOutsideDB::shipOutside.arenaInfo = arenas;
    }
    void TearDown() override {
        // The pop-up goes first, while the arena table and the shell it was opened under are still
        // in place.
        if (go) engine::DestroyImmediate(go.get());
        ShipOutsideDB::shipOutside.arenaInfo = saved;
        ShellFixture::TearDown();
    }
    void Open(bool legion) {
        // Drops the pop-up of an earlier call, so one test can open it for both leagues or once
        // per control.
        if (go) engine::DestroyImmediate(go.get());
        go = engine::Resources::LoadTemplate(IntroducePop::TEMPLATE)->Instantiate(&panelGo->transform());
        pop = go->GetComponent<IntroducePop>();
        // A failed assertion leaves only this helper, not the calling test.
        ASSERT_NE(pop, nullptr);
        pop->Show(nullptr, IntroducePop::TITLE, legion);
    }
    // Lists the visible rows as "name threshold" in child order; hidden rows are skipped, so the
    // expected list also proves that no extra row shows.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        engine::Transform& g = pop->gridRank->transform();
        for (int i = 0; i < g.childCount(); ++i) {
            engine::Transform* row = g.GetChild(i);
            if (!row->gameObject().activeSelf()) continue;
            auto* name = row->FindDeep("LabelAN")->gameObject().GetComponent<widgets::Label>();
            auto* from = row->FindDeep("LabelTN")->gameObject().GetComponent<widgets::Label>();
            out.push_back(name->text() + " " + from->text());
        }
        return out;
    }
};

TEST_F(IntroducePopTest, ThresholdsByLeague) {
    Open(false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A1 400+", "A4 1000+", "A7 2000+"}));  // rows 4 and 5 hidden
    EXPECT_EQ(pop->labelLR->keyText, "League levels");
    Open(true);
    // The legion league starts its first division at 0 instead of 400 and takes ten times the
    // later thresholds: 1000 gives 10000, 2000 gives 20000.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A1 0+", "A4 10000+", "A7 20000+"}));
    EXPECT_EQ(pop->labelLR->keyText, "Legion League levels");
    EXPECT_EQ(pop->labelLB->keyText, "Divisions");
}

TEST_F(IntroducePopTest, TheBackKeyClosesIt) {
    // The back key is routed by this component, so one must exist before Back is called.
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    Open(false);
    ui.Seconds(0.5f);
    EXPECT_TRUE(XUIManage::Back());
    // The object is looked at two frames later, so a close that finishes after the call still
    // counts.
    ui.Frames(2);
    EXPECT_FALSE(go);
}

TEST_F(IntroducePopTest, EitherControlCloses) {
    for (const char* control : {"BtnDisable", "Bg/BtnClose"}) {
        Open(false);
        ui.Seconds(0.5f);
        // The background is tapped at its edge: the panel in its middle keeps its own taps.
        if (std::string(control) == "BtnDisable") ui.Tap(engine::Vector2{20, 20});
        else ASSERT_TRUE(ui.Tap(std::string("PopIntroduce/") + control)) << control;
        ui.Frames(2);
        EXPECT_FALSE(go) << control;
    }
}

}  // namespace
