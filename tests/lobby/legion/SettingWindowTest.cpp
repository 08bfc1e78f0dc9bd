// The legion settings window on its template: who may open it, the form
// filled from the legion (requirement and absence fitted to their lists),
// the price of a new name or region, the blocking tips, and saving: the
// demoted officer, the diamond shortfall, the paid and the free edit.
#include <gtest/gtest.h>

#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "lobby/legion/windows/CreatePanelView.h"
#include "lobby/legion/windows/SettingWindowView.h"
#include "tests/lobby/legion/LegionPageFixture.h"

namespace {

using nlohmann::json;

class SettingWindowTest : public LegionPageFixture {
protected:
    engine::Ref<engine::GameObject> win;
    SettingWindowView* view = nullptr;
    std::vector<ArenaProperty> savedArenas;
    std::vector<int> shortfall;
    std::string hints, edited;

    void SetUp() override {
        LegionPageFixture::SetUp();
        savedArenas = ShipOutsideDB::shipOutside.arenaInfo;
        ShipOutsideDB::shipOutside.arenaInfo = {{"a", 300, 0}, {"b", 600, 0}, {"c", 1200, 0}};
        CreatePanelView::ResetReqList();
        win = engine::Resources::LoadTemplate("OutsiderPrefab/SettingWindow")->Instantiate(&panelGo->transform());
        view = win->GetComponent<SettingWindowView>();
        ASSERT_NE(view, nullptr);
        mag->settingWindow = win;
        mag->SetEidtClanAction([this](const std::string& region) { edited = region; });
        me->clan = "c1";
        me->clanName = "Tide";
        me->job = 3;
        me->gem = 2000;
        MasterSeam::showNotEnoughMark = [this](int which, int gem, MasterSeam::Action) { shortfall = {which, gem}; };
        TextTool::warnTipShow = [this](engine::GameObject*, const std::string& key, const std::vector<std::string>&) {
            hints += key + "|";
        };
        ui.Frames(1);
    }
    void TearDown() override {
        if (win) engine::DestroyImmediate(win.get());
        ShipOutsideDB::shipOutside.arenaInfo = savedArenas;
        CreatePanelView::ResetReqList();
        MasterSeam::showNotEnoughMark = nullptr;
        TextTool::warnTipShow = nullptr;
        LegionPageFixture::TearDown();
    }
    json Legion(int requirement = 700, int afk = 1) const {
        return {{"success", true}, {"id", "c1"}, {"name", "Tide"}, {"description", "calm"}, {"publish", 1},
                {"requirement", requirement}, {"afk", afk}, {"region", "DE"}, {"gem", 1000}};
    }
    void Open(json legion) {
        mag->OpenWindow(ClanWindowType::Setting, "c1");
        ASSERT_TRUE(lobby.Reply("findClan", std::move(legion)));
    }
    void Tap(const char* name) {
        engine::Transform* t = win->transform().FindDeep(name);
        ASSERT_NE(t, nullptr) << name;
        view->procTouchUp(&t->gameObject());
    }
    void Type(widgets::InputField* in, const std::string& text) {
        in->OnSelect(true);
        in->SetValue(text);
        in->OnSelect(false);
    }
};

TEST_F(SettingWindowTest, OnlyOfficersLoadIt) {
    me->job = 0;
    mag->OpenWindow(ClanWindowType::Setting, "c1");
    lobby.Pump();
    EXPECT_EQ(lobby.Count("findClan"), 0);
}

TEST_F(SettingWindowTest, FormFitsTheLegionToItsLists) {
    struct Case { int requirement, afk; std::string shown; int weeks; };
    for (Case c : {Case{700, 1, "600", 1}, Case{100, 12, "300", 12}, Case{5000, 0, "1200", 1}, Case{600, 40, "600", 12}}) {
        Open(Legion(c.requirement, c.afk));
        EXPECT_EQ(view->requiredLabel->text(), c.shown) << c.requirement;
        EXPECT_EQ(view->afk(), c.weeks) << c.afk;
        EXPECT_EQ(view->typeLabel->keyText, "Invite Only");
        mag->ClearWindow();
    }
    Open(Legion(700, 1));
    Tap("afkPlusBtn");
    EXPECT_EQ(view->afk(), 2);
    Open(Legion(700, 1));
    Tap("afkRedBtn");
    EXPECT_EQ(view->afk(), 12);
}

// A join policy the form does not know keeps the one it had, and the form
// names the policy that a save would send rather than showing none.
TEST_F(SettingWindowTest, AnUnknownJoinPolicyShowsThePolicyKept) {
    Open(Legion());
    ASSERT_EQ(view->clanPub, 1);
    mag->ClearWindow();
    for (int pub : {-1, 3, 2147483647}) {
        json legion = Legion();
        legion["publish"] = pub;
        Open(legion);
        EXPECT_EQ(view->clanPub, 1) << pub;
        EXPECT_EQ(view->typeLabel->keyText, "Invite Only") << pub;
        mag->ClearWindow();
    }
}

TEST_F(SettingWindowTest, PriceOnlyForANewNameOrRegion) {
    Open(Legion());
    Type(view->descInput.get(), "stormy");
    Tap("typePlusBtn");
    Tap("reqPlusBtn");
    EXPECT_FALSE(view->needPay);
    Type(view->nameInput.get(), "Gale");
    EXPECT_TRUE(view->needPay);
    EXPECT_TRUE(view->saveDiamond->activeSelf());
    EXPECT_EQ(view->priceLabel->text(), "1000");
    Type(view->nameInput.get(), "Tide");
    EXPECT_FALSE(view->needPay);

    std::string code = "JP";
    MasterSeam::openRegionChoice = [&](engine::GameObject*, MasterSeam::RegionAnswer a, const std::string&,
                                       const std::string&) { a(code, code); };
    Tap("SelectBadgeBtn");
    EXPECT_TRUE(view->needPay);
    code = "DE";
    Tap("SelectBadgeBtn");
    EXPECT_FALSE(view->needPay);

    // A free save sends the old values along and closes the windows.
    Tap("SaveSettingBtn");
    const auto& s = Last();
    ASSERT_EQ(s.path, "editClan");
    EXPECT_EQ(s.params["description"], "stormy");
    EXPECT_EQ(s.params["publish"], 2);
    EXPECT_EQ(s.params["requirement"], 1200);
    EXPECT_EQ(s.params["oldClanName"], "Tide");
    EXPECT_EQ(s.params["oldClanRegion"], "DE");
    lobby.Reply("editClan", Legion());
    EXPECT_EQ(me->gem, 2000);
    EXPECT_EQ(edited, "");
    EXPECT_TRUE(mag->windowQueue.empty());
}

TEST_F(SettingWindowTest, TipsBlockSavingUntilTheFieldIsFixed) {
    TextTool::Instance().needFilter = true;
    TextTool::Instance().checkText = TextTool::SplitWords("bad\n");
    Open(Legion());
    Type(view->nameInput.get(), "bad");
    EXPECT_FALSE(view->canSave);
    EXPECT_EQ(view->refLabel->keyText, "Name contains illegal characters.");
    EXPECT_FLOAT_EQ(view->saveBtn->transform().localPosition().y, -385.f);
    Tap("SaveSettingBtn");
    lobby.Pump();
    EXPECT_EQ(lobby.Count("editClan"), 0);
    Type(view->nameInput.get(), "Gale");  // entering clears the refused text first
    EXPECT_TRUE(view->canSave);
    EXPECT_FALSE(view->saveBtn->isGrey);
    TextTool::Instance().needFilter = false;
    TextTool::Instance().checkText.clear();
}

TEST_F(SettingWindowTest, TypedNameAndDescriptionLoseControlsAndStopAtTheirLimits) {
    Open(Legion());
    EXPECT_EQ(view->nameInput->characterLimit, 12);
    EXPECT_EQ(view->descInput->characterLimit, 200);
    Type(view->nameInput.get(), "\xe2\x81\xa6Gale\xe2\x80\xae\x1b" + std::string(50, 'g'));
    EXPECT_EQ(view->nameInput->value(), "Gale" + std::string(8, 'g'));
    Type(view->descInput.get(), std::string(500, 'd') + "\x07");
    EXPECT_EQ(view->descInput->value(), std::string(200, 'd'));
}

// A stored name longer than what may be typed is shown and kept whole: a save
// of the description alone is free and sends the name unchanged.
TEST_F(SettingWindowTest, AStoredNameLongerThanTheTypingLimitIsKeptWhole) {
    json legion = Legion();
    legion["name"] = "Tour Captain 581f";
    legion["description"] = std::string(230, 'd');
    PlayerSession::Profile()->clanName = "Tour Captain 581f";
    Open(legion);
    EXPECT_EQ(view->nameInput->value(), "Tour Captain 581f");
    EXPECT_EQ(view->descInput->value(), std::string(230, 'd'));
    Type(view->descInput.get(), "stormy");
    EXPECT_FALSE(view->needPay);
    Tap("SaveSettingBtn");
    const auto& s = Last();
    ASSERT_EQ(s.path, "editClan");
    EXPECT_EQ(s.params["clanName"], "Tour Captain 581f");
    EXPECT_EQ(s.params["oldClanName"], "Tour Captain 581f");
    // Keys typed at the end of the long name add nothing and cut nothing: it is
    // not renamed to its first twelve characters at a price.
    view->nameInput->OnSelect(true);
    view->nameInput->Insert(" II");
    view->nameInput->OnSelect(false);
    EXPECT_EQ(view->nameInput->value(), "Tour Captain 581f");
    EXPECT_FALSE(view->needPay);
    // Typing still stops at the limit.
    Type(view->nameInput.get(), std::string(20, 'g'));
    EXPECT_EQ(view->nameInput->value(), std::string(12, 'g'));
    view->nameInput->SetValue("Gale");
    view->nameInput->Insert(" of the North");
    EXPECT_EQ(view->nameInput->value(), "Gale of the ");
}

TEST_F(SettingWindowTest, SavingChecksRankAndDiamondsThenPays) {
    Open(Legion());
    Type(view->nameInput.get(), "Gale");
    me->gem = 400;
    Tap("SaveSettingBtn");
    EXPECT_EQ(shortfall, (std::vector<int>{3, 600}));
    lobby.Pump();
    EXPECT_EQ(lobby.Count("editClan"), 0);

    me->gem = 2000;
    Tap("SaveSettingBtn");
    lobby.Reply("editClan", {{"success", false}});
    EXPECT_EQ(me->clanName, "Tide");  // refused: nothing changes, the window stays
    EXPECT_FALSE(mag->windowQueue.empty());
    Tap("SaveSettingBtn");
    json paid = Legion();
    paid["name"] = "Gale";
    lobby.Reply("editClan", paid);
    EXPECT_EQ(me->clanName, "Gale");
    EXPECT_EQ(me->gem, 1000);
    EXPECT_EQ(edited, "DE");
    EXPECT_TRUE(mag->windowQueue.empty());

    Open(Legion());
    me->job = 0;  // demoted while the window was open
    Tap("SaveSettingBtn");
    EXPECT_NE(hints.find("{0} was demoted by {1}"), std::string::npos);
    EXPECT_TRUE(mag->windowQueue.empty());
    lobby.Pump();
    EXPECT_EQ(lobby.Count("editClan"), 2);
}

// A look-up answered with only the envelope loads no legion: the form stays
// empty and unloaded, and its save closes the windows (before, it filled the
// form with a nameless, regionless legion whose save did nothing at all).
TEST_F(SettingWindowTest, ARecordNamingNoLegionLoadsNothingAndSaveCloses) {
    Open({{"success", true}});
    EXPECT_FALSE(view->isInit);
    EXPECT_EQ(view->typeLabel->keyText, "");
    Type(view->nameInput.get(), "Gale");
    Tap("SaveSettingBtn");
    EXPECT_TRUE(mag->windowQueue.empty());
    lobby.Pump();
    EXPECT_EQ(lobby.Count("editClan"), 0);
}

// A finger on the form between its controls keeps the window and what was
// typed in it; only the backdrop beside the panel closes it.
TEST_F(SettingWindowTest, ATouchOnThePanelKeepsTheEdit) {
    Open(Legion());
    Type(view->nameInput.get(), "Gale");
    ui.Seconds(0.5f);
    const auto on = widgets::UIDriver::ScreenPointOf(&win->transform().Find("Afk")->gameObject());
    ASSERT_TRUE(on);
    ASSERT_TRUE(ui.Tap(*on));
    ui.Frames(1);
    EXPECT_TRUE(win->activeSelf());
    EXPECT_EQ(mag->windowQueue.size(), 1u);
    EXPECT_EQ(view->nameInput->value(), "Gale");
    // Beside the panel, level with the first touch: the backdrop.
    engine::Vector2 beside = *on;
    while (beside.x > 0 && widgets::UIDriver::ObjectAt(beside) != &win->transform().Find("NonTouchArea")->gameObject())
        beside.x -= 5;
    ASSERT_TRUE(ui.Tap(beside));
    ui.Frames(1);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_TRUE(mag->windowQueue.empty());
}

// A paid edit's reply at the wire's edge: what it leaves out is not read as
// zero diamonds or a nameless legion; what it carries is taken.
TEST_F(SettingWindowTest, APaidEditTakesOnlyWhatTheReplyCarries) {
    struct Case {
        const char* what;
        json reply;
        int gem;
        std::string name, region;
    };
    const Case cases[] = {
        {"only the envelope", {{"success", true}}, 2000, "Tide", "DE"},
        {"diamonds alone", {{"success", true}, {"gem", 0}}, 0, "Tide", "DE"},
        {"the whole record", {{"success", true}, {"gem", 1000}, {"name", "Gale"}, {"region", "FR"}}, 1000, "Gale", "FR"},
    };
    for (const Case& c : cases) {
        me->gem = 2000;
        me->clanName = "Tide";
        edited.clear();
        Open(Legion());
        Type(view->nameInput.get(), "Gale");
        ASSERT_TRUE(view->needPay) << c.what;
        Tap("SaveSettingBtn");
        ASSERT_TRUE(lobby.Reply("editClan", c.reply)) << c.what;
        EXPECT_EQ(me->gem, c.gem) << c.what;
        EXPECT_EQ(me->clanName, c.name) << c.what;
        EXPECT_EQ(edited, c.region) << c.what;
        EXPECT_TRUE(mag->windowQueue.empty()) << c.what;
    }
}

}  // namespace
