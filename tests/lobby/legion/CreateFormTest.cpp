// The legion creation form on the tab's template: the word filter at focus
// changes and the form state it leads to, the cyclic steppers over the arena
// requirements and the absence weeks, the cost colour, the region and the
// request the form sends.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "lobby/legion/windows/CreatePanelView.h"
#include "tests/lobby/legion/LegionPageFixture.h"
#include "ui/ScreenCheck.h"

namespace {

using nlohmann::json;

class CreateFormTest : public LegionPageFixture {
protected:
    CreatePanelView* form = nullptr;
    std::vector<ArenaProperty> savedArenas;
    int created = 0;

    void SetUp() override {
        LegionPageFixture::SetUp();
        savedArenas = ShipOutsideDB::shipOutside.arenaInfo;
        ShipOutsideDB::shipOutside.arenaInfo = {{"a", 0, 0}, {"b", 400, 0}, {"c", 1200, 0}};
        CreatePanelView::ResetReqList();
        TextTool::Instance().needFilter = true;
        TextTool::Instance().checkText = TextTool::SplitWords("bad\n");
        form = View<CreatePanelView>("CreatePanelView");
        ASSERT_NE(form, nullptr);
        form->InitView([this](std::shared_ptr<ResponsePackage>) { ++created; });
    }
    void TearDown() override {
        TextTool::Instance().needFilter = false;
        TextTool::Instance().checkText.clear();
        ShipOutsideDB::shipOutside.arenaInfo = savedArenas;
        CreatePanelView::ResetReqList();
        LegionPageFixture::TearDown();
    }
    // Typed into a field and left: the filter runs on the focus loss.
    void Type(widgets::InputField* in, const std::string& text) {
        in->OnSelect(true);
        in->SetValue(text);
        in->OnSelect(false);
    }
};

TEST_F(CreateFormTest, TheFilterAtFocusLossDecidesTheFormState) {
    struct Case {
        const char* what;
        std::string name, desc;
        bool touchDesc;  // the description field focused and left
        int ref;
    };
    const Case cases[] = {
        {"spaces only are no name", "   ", "", false, 1},
        {"name and description filtered: the description speaks", "bad", "bad", true, 2},
        {"an empty description left counts, but blocks nothing", "Tide", "", true, 0},
        {"filtered name with an empty description left", "bad", "", true, 3},
        {"clean", "Tide", "calm seas", true, 0},
    };
    for (const Case& c : cases) {
        form->InitView(nullptr);
        Type(form->nameInput.get(), c.name);
        if (c.touchDesc) Type(form->descInput.get(), c.desc);
        form->RefreshView();
        EXPECT_EQ(form->createRef, c.ref) << c.what;
        EXPECT_EQ(form->createBtn->isGrey, c.ref != 0) << c.what;
        EXPECT_EQ(form->createLabel->text(), c.ref == 0 ? "Create" : form->createLabel->text()) << c.what;
    }
    EXPECT_EQ(form->nameInput->value(), "Tide");  // no spaces left around

    // A refused name is cleared when the field is focused again, and the form
    // opens once a clean name is left in it.
    form->InitView(nullptr);
    Type(form->nameInput.get(), "bad");
    form->RefreshView();
    ASSERT_EQ(form->createRef, 3);
    EXPECT_EQ(form->createLabel->text(), "Name contains illegal characters.");
    form->nameInput->OnSelect(true);
    EXPECT_EQ(form->nameInput->value(), "");
    EXPECT_FALSE(form->replaceName);
    form->nameInput->SetValue("Tide");
    form->nameInput->OnSelect(false);
    form->RefreshView();
    EXPECT_EQ(form->createRef, 0);
}

TEST_F(CreateFormTest, SteppersCycleAndTheRequestCarriesTheValues) {
    EXPECT_EQ(form->afk(), 4);
    std::vector<int> weeks;
    for (int i = 0; i < 9; ++i) {
        form->afkPlus();
        weeks.push_back(form->afk());
    }
    EXPECT_EQ(weeks, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 2}));
    form->afkRed();
    EXPECT_EQ(form->afk(), 12);
    EXPECT_EQ(form->afkLabel->text(), "12 Week(s)");

    form->trophiesReqRed();
    EXPECT_EQ(form->requiredLabel->text(), "1200");  // from the first to the last
    form->trophiesReqPlus();
    form->trophiesReqPlus();
    EXPECT_EQ(form->requiredLabel->text(), "400");
    form->clanPubRed();
    EXPECT_EQ(form->clanPub, 2);
    EXPECT_EQ(form->typeLabel->text(), "Closed");
    form->clanPubPlus();
    EXPECT_EQ(form->clanPub, 0);
    form->clanPubPlus();

    EXPECT_EQ(form->RegionCode(), "DE");  // the player's own region
    MasterSeam::openRegionChoice = [](engine::GameObject*, MasterSeam::RegionAnswer a, const std::string&,
                                      const std::string&) { a("JP", "Japan"); };
    form->OpenLocationSelect();
    Type(form->nameInput.get(), "Tide");
    form->Create();
    const auto& s = Last();
    ASSERT_EQ(s.path, "createClan");
    EXPECT_EQ(s.params["afk"], 12);
    EXPECT_EQ(s.params["name"], "Tide");
    EXPECT_EQ(s.params["region"], "JP");
    EXPECT_EQ(s.params["requirement"], 400);
    EXPECT_EQ(s.params["publish"], 1);
    lobby.Reply("createClan", {{"success", false}});
    EXPECT_EQ(created, 0);
    form->Create();
    lobby.Reply("createClan", {{"success", true}, {"clan", "c9"}});
    EXPECT_EQ(created, 1);

    // The absence setting outlives a new start; the rest starts over.
    form->InitView(nullptr);
    EXPECT_EQ(form->afk(), 12);
    EXPECT_EQ(form->clanPub, 0);
    EXPECT_EQ(form->requiredLabel->text(), "0");
}

TEST_F(CreateFormTest, CostColourFollowsTheDiamondsButNeverBlocks) {
    Type(form->nameInput.get(), "Tide");
    me->gem = 199;
    form->RefreshView();
    EXPECT_EQ(form->costLabel->color, widgets::Rgba(255, 0, 0));
    EXPECT_EQ(form->createRef, 0);
    me->gem = 200;
    form->RefreshView();
    EXPECT_EQ(form->costLabel->color, (widgets::Color{1, 1, 1, 1}));
}

TEST_F(CreateFormTest, ReviewBuildHidesTheRegionChoice) {
    const auto saved = GameConfig::GAME_CONFIG_MODE;
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::REVIEW;
    engine::DestroyImmediate(page.get());
    page = engine::Resources::LoadTemplate("OutsiderPrefab/N_ContainerClan")->Instantiate(&panelGo->transform());
    form = View<CreatePanelView>("CreatePanelView");
    form->InitView(nullptr);
    EXPECT_FALSE(form->badge->activeSelf());
    EXPECT_EQ(form->RegionCode(), "DE");
    GameConfig::GAME_CONFIG_MODE = saved;
}

// What blocks the form is read on the create button itself, whole: each
// reason fits its label as the player sees it.
TEST_F(CreateFormTest, EachBlockingReasonReadsOnTheCreateButton) {
    for (engine::Transform* t = &form->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    struct Case {
        std::string name, desc;
        int ref;
    };
    const Case cases[] = {{"", "", 1}, {"Tide", "bad", 2}, {"bad", "", 3}};
    for (const Case& c : cases) {
        form->InitView(nullptr);
        Type(form->nameInput.get(), c.name);
        Type(form->descInput.get(), c.desc);
        form->RefreshView();
        ASSERT_EQ(form->createRef, c.ref);
        ui.Frames(1);
        std::string found;
        for (const auto& f : CheckGameScreen())
            if (f.kind == widgets::ScreenFinding::Kind::TextOverflow && f.path.find("CreateClanBtn") != std::string::npos)
                found += f.Line() + "\n";
        EXPECT_EQ(found, "") << form->createLabel->text();
    }
}

}  // namespace
