// The chest opening on the lobby scene: the cards in order with their
// counters, a tap that fast-forwards against one that moves on, the summary
// and its placement, the model chosen by quality, and the close that frees
// the lobby's chest flag and rolls the part gold onto the top bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Effects.h"
#include "engine/Input.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/TopInfo.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/records/ReplyRecords.h"
#include "lobby/shop/ChestReveal.h"
#include "lobby/shop/ShopPanel.h"
#include "platform/host/HostDevice.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/BasePanel.h"
#include "ui/ScreenCheck.h"
#include "widgets/Tween.h"

namespace {

struct ChestOpening : LobbyFixture {
    // The reveal list as a reply would build it: 300 gold, 20 diamonds, parts of ship 1.
    void Cards(int gold, int gem, int parts, int partGold = 0) {
        SpecialChest chest;
        chest.gold = gold;
        chest.gem = gem;
        if (parts > 0) {
            Reward r;
            r.shipId = 1;
            r.moduleIdx = 2;
            r.count = parts;
            r.gold = partGold;
            chest.rewards.push_back(r);
        }
        OpenChestPop::SetOpenInfo(chest, player->gold, player->gem,
                                  kh_record::ValueToJson<nlohmann::ordered_json>(player->dock));
        // The merged reply: the parts are held now.
        player->dock.ships[1].modules[2] += parts;
    }
    OpenChestPop* Open(int quality, int arena = 3, bool mvp = false, const std::string& holiday = "") {
        OpenChestPopMarks::isOpen = true;
        MasterSeam::OpenChestEffect(&Root()->gameObject(), quality, 0, arena, 0, mvp, holiday);
        return Opening();
    }
    static std::string Text(OpenChestPop* pop, const std::string& path) {
        engine::Transform* t = pop->transform().Find(path);
        auto* l = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr;
        return l ? l->text() : "<none>";
    }
    static bool On(OpenChestPop* pop, const std::string& path) {
        engine::Transform* t = pop->transform().Find(path);
        return t && t->gameObject().activeSelf();
    }
};

TEST_F(ChestOpening, CardsInRankOrderTapsFastForwardOrMoveOnThenTheSummaryCloses) {
    OpenLobby();
    Cards(300, 20, 4);
    OpenChestPop* pop = Open(2);
    ASSERT_TRUE(pop);
    EXPECT_EQ(Text(pop, "SpriteCount/LabelCount"), "3");
    ui.Seconds(0.9f);  // the drop
    // Gold first; a tap during its animation shows the end value and moves on by itself.
    ASSERT_TRUE(On(pop, "ItemGold"));
    EXPECT_EQ(Text(pop, "ItemGold/LabelName"), "Gold");
    EXPECT_EQ(Text(pop, "ItemGold/LabelNum"), "+300");
    EXPECT_EQ(Text(pop, "SpriteCount/LabelCount"), "2");
    pop->Tap();
    ui.Frames(2);
    EXPECT_EQ(Text(pop, "ItemGold/TableGold/LabelGold"), "1,300");
    ui.Seconds(0.5f);
    EXPECT_EQ(Text(pop, "ItemGold/LabelName"), "Diamonds");
    // Left alone, the diamonds roll to the end and wait for a tap.
    ui.Seconds(3);
    EXPECT_EQ(Text(pop, "ItemGold/TableGold/LabelGold"), "520");
    EXPECT_TRUE(pop->clickHappen);
    EXPECT_EQ(Text(pop, "ItemGold/LabelName"), "Diamonds");
    pop->Tap();
    ui.Frames(2);
    ASSERT_TRUE(On(pop, "ItemProp"));
    EXPECT_FALSE(On(pop, "ItemGold"));
    EXPECT_EQ(Text(pop, "ItemProp/LabelNum"), "x4");
    EXPECT_TRUE(On(pop, "ItemProp/SpriteNew"));  // ship 1 is not built and holds exactly these
    ui.Seconds(3);
    EXPECT_EQ(pop->now, 4);
    pop->Tap();
    ui.Seconds(1);
    // The summary: three rows, centred for fewer than five cards.
    ASSERT_TRUE(On(pop, "ItemGet"));
    EXPECT_EQ(Text(pop, "ItemGet/LabelGet"), "You Got:");
    EXPECT_EQ(pop->transform().Find("ItemGet/GridGet")->childCount(), 3);
    EXPECT_EQ(pop->transform().Find("ItemGet")->localPosition().y, 0);
    EXPECT_FALSE(pop->ShownModel() && pop->ShownModel()->activeSelf());
    EXPECT_TRUE(OpenChestPopMarks::isOpen);
    pop->Tap();
    ui.Frames(3);
    EXPECT_FALSE(Opening());
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
}

// The opening covers the whole screen: the back key stops at it, so neither the
// pop-up nor the page under it closes unseen, and no exit question comes over it.
TEST_F(ChestOpening, TheBackKeyStopsAtTheOpeningAndReachesTheWindowsAgainAfterIt) {
    OpenLobby();
    auto escape = [this] {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    };
    Root()->bottomMenu->ForwardMenu(MasterControl::SHOP_PANEL);
    ui.Seconds(0.8);
    ASSERT_TRUE(dynamic_cast<ShopPanel*>(Root()->activeMP.get()));
    ASSERT_TRUE(ui.Tap("MenuSet"));
    ui.Frames(2);
    ASSERT_TRUE(widgets::UIDriver::Find("PopSet"));
    const int exits = HostDevice::Current().exitDialogs;
    Cards(300, 20, 4);
    ASSERT_TRUE(Open(2));
    for (int i = 0; i < 3; ++i) escape();
    ui.Seconds(0.8);
    EXPECT_TRUE(Opening());
    EXPECT_TRUE(widgets::UIDriver::Find("PopSet"));
    EXPECT_TRUE(dynamic_cast<ShopPanel*>(Root()->activeMP.get()));
    EXPECT_EQ(HostDevice::Current().exitDialogs, exits);
    ASSERT_TRUE(TapThroughOpening());
    escape();  // the newest window again: the settings
    EXPECT_FALSE(widgets::UIDriver::Find("PopSet"));
    EXPECT_TRUE(dynamic_cast<ShopPanel*>(Root()->activeMP.get()));
}

TEST_F(ChestOpening, ATapInACardsLastFrameIsNotLost) {
    // The frame between the count's end and the card's wait for a tap: a tap
    // there fast-forwards like any other, so the next tap is not needed.
    OpenLobby();
    Cards(0, 0, 40);
    OpenChestPop* pop = Open(2);
    ASSERT_TRUE(pop);
    ui.Seconds(0.9f);
    ASSERT_TRUE(On(pop, "ItemProp"));
    for (int i = 0; i < 600 && pop->now < 40; ++i) ui.Frames(1);
    ASSERT_EQ(pop->now, 40);
    ui.Frames(1);  // the count loop has ended; the card waits one more frame
    ASSERT_FALSE(pop->clickHappen);
    pop->Tap();
    ui.Seconds(1.5f);
    EXPECT_TRUE(On(pop, "ItemGet"));
    EXPECT_FALSE(On(pop, "ItemProp"));
}

TEST_F(ChestOpening, TheCardFrameBouncesInAndATapCutsTheBounceShort) {
    OpenLobby();
    Cards(300, 20, 0);
    OpenChestPop* pop = Open(2);
    ASSERT_TRUE(pop);
    engine::GameObject* frame = pop->spriteFrame.get();
    ASSERT_TRUE(frame);
    auto bounce = [frame] { return frame->GetComponent<widgets::TweenScale>(); };
    auto scale = [frame] { return frame->transform().localScale().x; };
    // The gold card: the frame grows from nothing through the bounce curve.
    for (int i = 0; i < 90 && !bounce(); ++i) ui.Frames(1);
    ASSERT_TRUE(bounce());
    std::vector<float> seen;
    for (int i = 0; i < 20 && bounce(); ++i) {
        ui.Frames(1);
        seen.push_back(scale());
    }
    EXPECT_FALSE(bounce());  // dropped once the wait is over
    EXPECT_FLOAT_EQ(scale(), 0.8f);
    const auto between = std::count_if(seen.begin(), seen.end(), [](float v) { return v > 0.01f && v < 0.79f; });
    EXPECT_GE(between, 3);
    ui.Seconds(3);
    ASSERT_TRUE(pop->clickHappen);
    pop->Tap();
    // The diamond card: a tap in the middle of its bounce sets the end scale at once.
    for (int i = 0; i < 60 && !bounce(); ++i) ui.Frames(1);
    ASSERT_TRUE(bounce());
    ui.Frames(1);
    ASSERT_LT(scale(), 0.79f);
    pop->Tap();
    ui.Frames(1);
    EXPECT_FALSE(bounce());
    EXPECT_FLOAT_EQ(scale(), 0.8f);
    EXPECT_EQ(Text(pop, "ItemGold/TableGold/LabelGold"), "520");
}

// A part card that fills a built ship's next upgrade sounds the level-up, but
// not for a part already enhanced at this level: that one gets its card sound.
TEST_F(ChestOpening, TheLevelUpSoundIsForAPartNotYetEnhanced) {
    for (const bool enhanced : {false, true}) {
        json p = Profile();
        p["dock"]["ships"][1]["level"] = 1;
        p["dock"]["ships"][1]["active"][2] = enhanced;
        OpenLobby(p);
        Cards(0, 0, 5000);
        ASSERT_GE(BasePanel::ShipPropValue(1, 2), 1.0f) << "the parts fill the next level";
        sounds.clear();
        OpenChestPop* pop = Open(4);
        ASSERT_TRUE(pop);
        ui.Seconds(0.9f);
        ASSERT_TRUE(On(pop, "ItemProp"));
        EXPECT_EQ(sounds.find("PartLevelUp") != std::string::npos, !enhanced) << "enhanced " << enhanced << ": " << sounds;
        ASSERT_TRUE(TapThroughOpening());
    }
}

TEST_F(ChestOpening, ASingleCardGoesStraightToTheSummaryAndPartGoldRollsAtClose) {
    OpenLobby();
    Cards(0, 0, 3, 150);
    ASSERT_EQ(OpenChestPopMarks::outGold, 150);
    player->gold = 1150;  // the reply's balance holds the part gold
    OpenChestPop* pop = Open(4);
    ASSERT_TRUE(pop);
    ui.Seconds(0.9f);
    ASSERT_TRUE(On(pop, "ItemProp"));
    pop->Tap();  // fast-forward: on to the summary without another tap
    ui.Seconds(1.5f);
    ASSERT_TRUE(On(pop, "ItemGet"));
    EXPECT_EQ(pop->transform().Find("ItemGet/GridGet")->childCount(), 1);
    TopInfo* top = Root()->topInfo.get();
    ASSERT_TRUE(top);
    ASSERT_TRUE(TapThroughOpening());
    EXPECT_GE(top->goldRecord, 1000);
    ui.Seconds(3);
    EXPECT_EQ(top->goldRecord, 1150);
}

// A chest of every part kind of the fleet: "You Got:" lists all of them on the
// screen, however many rows its grid takes.
TEST_F(ChestOpening, ASummaryOfEveryPartKindStaysOnTheScreen) {
    OpenLobby();
    SpecialChest chest;
    chest.gold = 700;
    chest.gem = 12;
    for (int s = 0; s < 6; ++s)
        for (int p = 0; p < 4; ++p) {
            Reward r;
            r.shipId = s;
            r.moduleIdx = p;
            r.count = 1 + s + p;
            chest.rewards.push_back(r);
        }
    OpenChestPop::SetOpenInfo(chest, player->gold, player->gem,
                              kh_record::ValueToJson<nlohmann::ordered_json>(player->dock));
    ASSERT_EQ(OpenChestPop::openInfos.size(), 26u);
    OpenChestPop* pop = Open(2);
    ASSERT_TRUE(pop);
    ui.Seconds(0.9f);
    for (int taps = 0; taps < 40 && !On(pop, "ItemGet"); ++taps) {
        pop->Tap();
        ui.Seconds(0.5f);
    }
    ASSERT_TRUE(On(pop, "ItemGet"));
    ui.Seconds(1.5f);
    EXPECT_EQ(pop->transform().Find("ItemGet/GridGet")->childCount(), 26);
    for (const auto& f : CheckGameScreen())
        EXPECT_EQ(f.path.find("ItemGet"), std::string::npos) << f.Line();
}

TEST_F(ChestOpening, TheModelByQualityWithItsArenaFlagMvpBadgeAndHolidayPart) {
    OpenLobby();
    struct Case {
        int quality, arena;
        bool mvp;
        std::string holiday;
        std::string model;
        bool arenaShown, mvpShown, holidayShown;
    };
    const Case cases[] = {
        {-1, 3, false, "", "5", true, false, false},
        {0, 0, true, "", "5", false, true, false},
        {3, -1, false, "", "0", false, false, false},
        {7, 5, false, "Christmas", "4", false, false, true},  // no arena on qualities 7 and 8
        {8, 5, false, "../Christmas", "4", false, false, false},
        {12, 2, false, "", "5", true, false, false},  // out of range counts as 0
    };
    for (const Case& c : cases) {
        Cards(10, 0, 0);
        OpenChestPop* pop = Open(c.quality, c.arena, c.mvp, c.holiday);
        ASSERT_TRUE(pop) << c.quality;
        engine::GameObject* m = pop->ShownModel();
        ASSERT_TRUE(m) << c.quality;
        EXPECT_EQ(m->name, c.model) << c.quality;
        int shown = 0;
        for (int i = 0; i < OpenChestPop::MODELS; ++i) shown += On(pop, "Models/" + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(shown, 1) << c.quality;
        EXPECT_EQ(m->transform().Find("Arena")->gameObject().activeSelf(), c.arenaShown) << c.quality;
        EXPECT_EQ(m->transform().Find("chest_up/MVPIcon")->gameObject().activeSelf(), c.mvpShown) << c.quality;
        engine::Transform* h = m->transform().Find("Christmas");
        EXPECT_EQ(h && h->gameObject().activeSelf(), c.holidayShown) << c.quality;
        ASSERT_TRUE(TapThroughOpening()) << c.quality;
    }
}

TEST_F(ChestOpening, TheArenaFlagSpriteInTextureCoordinates) {
    OpenLobby();
    auto atlas = std::make_shared<widgets::Atlas>();
    atlas->name = "FlagTest";
    atlas->textureWidth = 200;
    atlas->textureHeight = 100;
    atlas->sprites.push_back({"top_arena_3", 50, 20, 100, 40});
    widgets::Atlas::Register(atlas);
    engine::GameObject* go = engine::GameObject::Create("Flag");
    auto* r = go->AddComponent<engine::Renderer>();
    SpriteModelSet& set = *go->AddComponent<SpriteModelSet>();
    set.atlas = "FlagTest";
    EXPECT_EQ(set.BuildNewUv(), (std::array<float, 4>{0, 1, 0, 1}));
    set.SetFlag("top_arena_3");
    const std::array<float, 4> uv = set.BuildNewUv(), want{0.25f, 0.75f, 0.4f, 0.8f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(uv[i], want[i], 1e-6f) << i;
    EXPECT_TRUE(r->visible);
    set.SetFlag("top_arena_99");  // not in the atlas: hidden
    EXPECT_EQ(set.BuildNewUv(), (std::array<float, 4>{0, 1, 0, 1}));
    EXPECT_FALSE(r->visible);
}

TEST(ChestSmoothing, StepsTowardTheTargetWithoutPassingIt) {
    float v = 0, x = 0;
    for (int i = 0; i < 200; ++i) {
        const float before = x;
        x = OpenChestPop::SmoothStep(x, 1000, v, 0.3f, 1.0f / 30);
        EXPECT_GE(x, before);
        EXPECT_LE(x, 1000);
    }
    EXPECT_NEAR(x, 1000, 1);
}

}  // namespace
