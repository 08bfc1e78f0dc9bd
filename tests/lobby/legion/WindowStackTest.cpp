// The legion window stack, the ranks and the ship power figure.
#include <gtest/gtest.h>

#include "core/ShipOutside.h"
#include "session/JobAdapter.h"
#include "tests/ui/ShellFixture.h"
#include "ui/ClanWindowMag.h"

namespace {

// Opens and closes legion windows on a stack and checks both the slots left on it and the order in
// which the windows are told to open, show and hide. The fake windows write these calls into one
// shared log through this pointer, which is set only while a stack test runs. One window object
// serves all slots of its type, so the tests also follow which id it last loaded. Two tests
// without the fixture check the ship power figure and the legion ranks.
std::string* gLog = nullptr;

class FakeWindow : public engine::Component, public ClanWindowInterface {
public:
    std::string tag;
    std::string shownId;
    int refreshes = 0;
    // Counted and not logged: refreshes come with the frames and would bury the calls whose order
    // matters.
    void RefreshView() override { ++refreshes; }
    void OpenView(const std::string& id) override {
        // Keeps the id of the last load, which tells a window merely shown again from one that was
        // loaded anew.
        shownId = id;
        if (gLog) *gLog += tag + ".open(" + id + ") ";
    }
    void ShowIn() override { if (gLog) *gLog += tag + ".in "; }
    void ShowOut() override { if (gLog) *gLog += tag + ".out "; }
};

class WindowStackTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        gLog = &log;
        auto* go = engine::GameObject::Create("ClanWindows", &panelGo->transform());
        mag = go->AddComponent<ClanWindowMag>();
        clan = Window(go, "ClanWindow", "C");
        setting = Window(go, "SettingWindow", "S");
        player = Window(go, "PlayerWindow", "P");
        mag->clanWindow = &clan->gameObject();
        mag->settingWindow = &setting->gameObject();
        mag->playerWindow = &player->gameObject();
    }
    void TearDown() override {
        // The pointer leads into this fixture, so it is emptied first and a window called during
        // the rest of the teardown writes nothing.
        gLog = nullptr;
        ShellFixture::TearDown();
        ClanWindowMag::Clear();
    }
    FakeWindow* Window(engine::GameObject* parent, const std::string& name, const std::string& tag) {
        auto* w = engine::GameObject::Create(name, &parent->transform())->AddComponent<FakeWindow>();
        w->tag = tag;
        return w;
    }
    // Oldest slot first, each as type number and id: Player "p" under Clan "c" reads "2:p 0:c ".
    std::string Stack() const {
        std::string s;
        for (const auto& slot : mag->windowQueue) s += std::to_string(static_cast<int>(slot.type)) + ":" + slot.id + " ";
        return s;
    }
    std::string log;
    ClanWindowMag* mag = nullptr;
    FakeWindow *clan = nullptr, *setting = nullptr, *player = nullptr;
};

TEST_F(WindowStackTest, CardToLegionToCardGoesBackInOrder) {
    mag->OpenWindow(ClanWindowType::Player, "p");
    mag->OpenWindow(ClanWindowType::Clan, "c");
    mag->OpenWindow(ClanWindowType::Player, "q");
    EXPECT_EQ(Stack(), "2:p 0:c 2:q ");
    EXPECT_TRUE(mag->isBackable());
    log.clear();
    // With true the window below loads its id again, and does so before it is shown.
    mag->BackWindow(true);
    EXPECT_EQ(log, "P.out C.open(c) C.in ");
    // The one card window showed q above: back in p's slot it shows p again,
    // though nothing changed.
    log.clear();
    // The argument asks for no reload, yet one is needed: p and q share the card window, and q was
    // loaded last.
    mag->BackWindow(false);
    EXPECT_EQ(log, "C.out P.open(p) P.in ");
    EXPECT_EQ(player->shownId, "p");
    EXPECT_EQ(Stack(), "2:p ");
    // Going back from the last slot leaves an empty stack, for which both lookups below give null.
    mag->BackWindow(true);
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(mag->CurrentWindow(), nullptr);
    EXPECT_EQ(mag->GetLastWindowQueue(), nullptr);
}

TEST_F(WindowStackTest, ReopeningATypeReturnsToItsSecondSlot) {
    mag->OpenWindow(ClanWindowType::Clan, "a");
    mag->OpenWindow(ClanWindowType::Player, "p");
    mag->OpenWindow(ClanWindowType::Clan, "b");
    mag->OpenWindow(ClanWindowType::Player, "q");
    log.clear();
    // Clan already holds two slots, a and b, so the stack is cut back to the second and q's slot
    // is dropped. The window loads c while the slot keeps the id b. Here the window is shown first
    // and loaded afterwards, the reverse of a reload on the way back.
    mag->OpenWindow(ClanWindowType::Clan, "c");
    EXPECT_EQ(Stack(), "0:a 2:p 0:b ");
    EXPECT_EQ(log, "P.out C.in C.open(c) ");
    EXPECT_EQ(clan->shownId, "c");
    // A card opened from c and closed again: the window still shows c, unloaded.
    mag->OpenWindow(ClanWindowType::Player, "r");
    log.clear();
    mag->BackWindow(false);
    EXPECT_EQ(log, "P.out C.in ");
    EXPECT_EQ(clan->shownId, "c");
    // The slot kept b: a back into it with a reload shows b again.
    mag->OpenWindow(ClanWindowType::Setting, "b");
    // The reload uses the id in the slot, b, and not c, which the window showed last.
    mag->BackWindow(true);
    EXPECT_EQ(clan->shownId, "b");
}

TEST_F(WindowStackTest, SameTypeOnTopOnceIsPushedAgainAndNeverMoreThanTwice) {
    mag->OpenWindow(ClanWindowType::Clan, "a");
    mag->OpenWindow(ClanWindowType::Clan, "b");
    EXPECT_EQ(Stack(), "0:a 0:b ");
    // A third opening of the type adds no slot, and the stack keeps the id b although c was asked
    // for.
    mag->OpenWindow(ClanWindowType::Clan, "c");
    EXPECT_EQ(Stack(), "0:a 0:b ");
    for (int i = 0; i < 5; ++i) {
        mag->OpenWindow(ClanWindowType::Player, "p");
        mag->OpenWindow(ClanWindowType::Setting, "s");
        mag->OpenWindow(ClanWindowType::Clan, "x");
    }
    // Three types with at most two slots each make six, however many of the fifteen openings went
    // before.
    EXPECT_LE(mag->windowQueue.size(), 6u);
}

TEST_F(WindowStackTest, ClearAndRefreshAndMissingWindows) {
    mag->ClearWindow();  // empty: nothing happens
    EXPECT_EQ(log, "");
    mag->OpenWindow(ClanWindowType::Setting, "s");
    ui.Frames(3);
    // Frames refresh the window on top; the legion window, not on the stack, gets none.
    EXPECT_GT(setting->refreshes, 0);
    EXPECT_EQ(clan->refreshes, 0);
    mag->ClearWindow();
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(mag->CurrentWindow(), nullptr);
    EXPECT_EQ(mag->GetWindowPanel(ClanWindowType::None), nullptr);
    // A slot whose window is gone is passed over on the way back.
    mag->OpenWindow(ClanWindowType::Player, "p");
    mag->OpenWindow(ClanWindowType::Setting, "s");
    mag->OpenWindow(ClanWindowType::Clan, "c");
    engine::DestroyImmediate(&setting->gameObject());
    // Back from c the next slot is the setting window's, whose object was destroyed. That slot is
    // dropped as well and the card window p comes up.
    mag->BackWindow(false);
    EXPECT_EQ(Stack(), "2:p ");
}

TEST_F(WindowStackTest, InstanceIsFoundAgainAndHintNeedsIt) {
    // Forgets the kept instance while the object lives on, so Get has to find it in the scene.
    // Once the object is destroyed Get gives null.
    ClanWindowMag::Clear();
    EXPECT_EQ(ClanWindowMag::Get(), mag);
    engine::DestroyImmediate(&mag->gameObject());
    EXPECT_EQ(ClanWindowMag::Get(), nullptr);
    ClanWindowMag::ShowHint("No permission");  // no stack: shows nothing, does not fail
}

TEST(ShipPower, StepsPerActivePartAndNoneAtTheLastLevel) {
    // The ship table is shared with other tests, so it is put back at the end.
    auto saved = ShipOutsideDB::shipOutside.allSD;
    ShipOutsideDB::shipOutside.allSD = {{ShipData{}, ShipData{}, ShipData{}}};
    auto& sd = ShipOutsideDB::shipOutside.allSD[0];
    sd[0].PR = 90;
    sd[1].PR = 100;
    sd[2].PR = 113;
    // Two of the three parts are active and add 6 to the level's own 100. At level 0 and at the
    // last level active parts add nothing.
    EXPECT_EQ(ClanWindowMag::GetCurrentShipPower({true, false, true}, 0, 1), 106);
    EXPECT_EQ(ClanWindowMag::GetCurrentShipPower({true, true}, 0, 0), 90);
    EXPECT_EQ(ClanWindowMag::GetCurrentShipPower({true, true}, 0, 2), 113);  // last level
    EXPECT_EQ(ClanWindowMag::GetCurrentShipPower({true}, 5, 1), 0);          // unknown ship
    ShipOutsideDB::shipOutside.allSD = saved;
}

TEST(JobAdapterTest, RanksNamesAndRights) {
    auto& j = JobAdapter::Instance();
    struct Case { int job; int rank; const char* name; const char* up; const char* down; };
    // Job numbers do not follow the rank: from lowest to highest they are 0, 4, 1, 2, 3. Numbers
    // outside these, such as -1 and 9, count as Recruit. Promotion stops at Commander and demotion
    // at Recruit.
    const Case cases[] = {
        {0, 0, "Recruit", "Regular", "Recruit"},       {4, 1, "Regular", "Veteran", "Recruit"},
        {1, 2, "Veteran", "Vice Commander", "Regular"}, {2, 3, "Vice Commander", "Commander", "Veteran"},
        {3, 4, "Commander", "Commander", "Vice Commander"}, {-1, 0, "Recruit", "Regular", "Recruit"},
        {9, 0, "Recruit", "Regular", "Recruit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        EXPECT_EQ(j.GetRealJobIndex(c.job), c.rank);
        EXPECT_EQ(j.GetJobName(c.job), c.name);
        EXPECT_EQ(j.GetPromoteJobName(c.job), c.up);
        EXPECT_EQ(j.GetDemoteJobName(c.job), c.down);
        EXPECT_EQ(j.IsRecruit(c.job), c.rank == 0);
        // Rights go by rank: job 4 has the higher number but is rank 1 and may not handle
        // requests, while job 1 is rank 2 and may.
        EXPECT_EQ(j.AllowProcJoinAsk(c.job), c.rank >= 2);
        EXPECT_EQ(j.AllowSetting(c.job), c.rank >= 3);
        EXPECT_EQ(j.IsCo_Leader(c.job), c.rank == 3);
    }
    EXPECT_TRUE(j.MatchJob(2, 2));
    // Compares ranks too: job 4 is rank 1 and falls short of job 1, which is rank 2. An equal or
    // higher rank matches.
    EXPECT_FALSE(j.MatchJob(4, 1));
    EXPECT_TRUE(j.MatchJob(3, 2));
}

}  // namespace
