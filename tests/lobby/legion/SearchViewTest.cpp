// The legion list on the tab's template: which request a search sends for
// the input and the filters, the filter steppers and their bounds, held
// steppers, the reply's cards (only the visible ones exist, recycled through
// the pool), the empty and the failed reply, and the card's window.
#include <gtest/gtest.h>

#include <set>

#include "core/ShipOutside.h"
#include "lobby/legion/windows/SearchPanelView.h"
#include "tests/lobby/legion/LegionPageFixture.h"

namespace {

using nlohmann::json;

class SearchViewTest : public LegionPageFixture {
protected:
    SearchPanelView* view = nullptr;

    void SetUp() override {
        LegionPageFixture::SetUp();
        view = View<SearchPanelView>("SearchPanelView");
        ASSERT_NE(view, nullptr);
        ui.Frames(1);
    }
    static json Clans(int n, const std::string& firstId = "c0") {
        json list = json::array();
        for (int i = 0; i < n; ++i)
            list.push_back({{"id", i == 0 ? firstId : "c" + std::to_string(i)}, {"name", "L" + std::to_string(i)},
                            {"region", "DE"}, {"members", 37}, {"score", 900 + i}});
        return {{"success", true}, {"clans", list}};
    }
    // Cards drawn under the list content.
    int Shown() const {
        int n = 0;
        engine::Transform& c = view->target->transform();
        for (int i = 0; i < c.childCount(); ++i) n += c.GetChild(i)->gameObject().activeSelf();
        return n;
    }
    bool Live(Btn* b) const { return b->isEnable && !b->gameObject().GetComponent<widgets::Sprite>()->isGrey; }
};

TEST_F(SearchViewTest, NoLegionAsksForTheRecommendedListAtOnce) {
    view->InitView(false);
    const auto& s = Last();
    EXPECT_EQ(s.path, "listClan");
    EXPECT_EQ(s.params["id"], "p1");
    EXPECT_EQ(s.params["score"], 3200);
    EXPECT_EQ(s.params["region"], "DE");
    EXPECT_TRUE(view->loadingbar->activeSelf());
    view->InitView(true);
    lobby.Pump();
    EXPECT_EQ(lobby.sent.size(), 1u);  // a member's view waits for a search
}

TEST_F(SearchViewTest, TheInputAndTheOpenPanelsFiltersPickTheRequest) {
    struct Case {
        const char* what;
        bool open;
        std::string text, region;
        int maxMem;
        bool pub;
        std::string path;
        json expect;  // members of a "searchClan"
    };
    const Case cases[] = {
        {"closed panel ignores changed filters", false, "", "JP", 50, false, "listClan", {}},
        {"open panel at start values", true, "", "UN", 100, false, "listClan", {}},
        {"text alone", true, "Tide", "UN", 100, false, "searchClan",
         {{"clanName", "Tide"}, {"clanBegin", 1}, {"clanEnd", 100}, {"requirement", 0}, {"region", "GLOBAL"},
          {"available", false}}},
        {"member bound", true, "", "UN", 50, false, "searchClan",
         {{"clanName", ""}, {"clanBegin", 1}, {"clanEnd", 50}, {"region", "GLOBAL"}}},
        {"region", true, "", "JP", 100, false, "searchClan", {{"region", "JP"}, {"clanEnd", 100}}},
        {"open-legions switch takes no part", false, "Tide", "UN", 100, true, "searchClan", {{"available", false}}},
    };
    for (const Case& c : cases) {
        view->InitView(true);
        if (c.open) view->OpenAdSearch();
        view->searchInput->SetValue(c.text);
        view->locIconSprite->spriteName = c.region;
        view->SetMaxMem(c.maxMem);
        view->SetPubOpen(c.pub);
        view->Search();
        const auto& s = Last();
        EXPECT_EQ(s.path, c.path) << c.what;
        for (auto& [k, v] : c.expect.items()) EXPECT_EQ(s.params[k], v) << c.what << " " << k;
        if (c.path == "listClan") {
            EXPECT_EQ(s.params["score"], 3200) << c.what;
        }
        lobby.Reply(c.path, Clans(0));  // a path still waiting would not be sent again
        view->CloseAdSearch(true);
    }
}

TEST_F(SearchViewTest, FilterSteppersHoldTheirBoundsAndEachOther) {
    view->InitView(true);
    EXPECT_FALSE(Live(view->minMemLeftArrow.get()));
    EXPECT_FALSE(Live(view->maxMemRightArrow.get()));
    EXPECT_FALSE(Live(view->pointReqLeftArrow.get()));
    view->SetMaxMem(40);
    view->SetMinMem(60);
    EXPECT_EQ(view->maxMem, 60);
    EXPECT_EQ(view->maxMemLabel->text(), "60");
    view->SetMaxMem(5);
    EXPECT_EQ(view->minMem, 5);
    view->SetMinMem(0);
    EXPECT_EQ(view->minMem, 1);
    view->SetMaxMem(500);
    EXPECT_EQ(view->maxMem, 100);
    EXPECT_FALSE(Live(view->maxMemRightArrow.get()));

    view->SetPointReq(49000);
    EXPECT_TRUE(Live(view->pointReqLeftArrow.get()));
    view->SetPointReq(49500);
    view->pointReqPlus();
    EXPECT_EQ(view->pointReq, 50000);
    EXPECT_EQ(view->pointReqLabel->text(), "50000");
    EXPECT_FALSE(Live(view->pointReqRightArrow.get()));
    EXPECT_TRUE(Live(view->pointReqLeftArrow.get()));  // keeps its state
    view->pointReqPlus();
    EXPECT_EQ(view->pointReq, 50000);
}

TEST_F(SearchViewTest, AHeldStepperStepsOncePerFixedStepAndATapOnce) {
    view->InitView(true);
    Btn* plus = view->pointReqRightArrow.get();
    plus->isPressed = true;
    for (int i = 0; i < 11; ++i) view->RefreshView();  // the press is seen, then one second
    plus->isPressed = false;
    view->RefreshView();
    EXPECT_GE(view->pointReq, 9 * 500);
    EXPECT_LE(view->pointReq, 11 * 500);
    const int held = view->pointReq;
    plus->isPressed = true;
    view->RefreshView();
    plus->isPressed = false;
    view->RefreshView();
    EXPECT_EQ(view->pointReq, held + 500);  // let go before the repeat: one step on release
    EXPECT_FALSE(view->pressBtn);
}

TEST_F(SearchViewTest, QuickTapsOnAStepperEachStepOnce) {
    // The page as shown: its left half in place, the list view on it.
    page->transform().Find("Left")->SetLocalPosition({0, 0, 0});
    view->gameObject().SetActive(true);
    page->transform().FindDeep("ChatPanelView")->gameObject().SetActive(false);
    view->InitView(true);
    view->OpenAdSearch();
    ui.Seconds(1);
    Btn* plus = view->pointReqRightArrow.get();
    ASSERT_TRUE(widgets::UIDriver::ScreenPointOf(&plus->gameObject()));
    {
        engine::GameObject* hit = widgets::UIDriver::ObjectAt(*widgets::UIDriver::ScreenPointOf(&plus->gameObject()));
        ASSERT_EQ(hit, &plus->gameObject()) << (hit ? hit->transform().path() : "nothing");
    }
    // Taps of two frames, pressed and let go between two fixed steps.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ui.Tap(*widgets::UIDriver::ScreenPointOf(&plus->gameObject())));
        view->RefreshView();
        view->RefreshView();
    }
    EXPECT_EQ(view->pointReq, 4 * 500);
    EXPECT_FALSE(view->pressBtn);
    // Taps closer together than a fixed step, on one stepper or on two: each still counts.
    // T: a tap of two frames; S: a fixed step.
    struct Case { const char* what; const char* order; int points, members; };
    const Case cases[] = {
        {"two taps between two steps", "TTSSSS", 2 * 500, 1},
        {"a tap while the last one's step is due", "TSTSSS", 2 * 500, 1},
        {"five taps in a row, then the steps", "TTTTTSSSSSSS", 5 * 500, 1},
        {"taps on two steppers in turn", "TMTMSSSSSS", 2 * 500, 3},
    };
    Btn* more = view->minMemRightArrow.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->SetPointReq(0);
        view->SetMinMem(1);
        for (const char* k = c.order; *k; ++k) {
            if (*k == 'S') view->RefreshView();
            else ASSERT_TRUE(ui.Tap(*widgets::UIDriver::ScreenPointOf(&(*k == 'T' ? plus : more)->gameObject())));
        }
        EXPECT_EQ(view->pointReq, c.points);
        EXPECT_EQ(view->minMem, c.members);
        EXPECT_FALSE(view->pressBtn);
    }
}

TEST_F(SearchViewTest, ReplyShowsOnlyVisibleCardsAndRecyclesThem) {
    view->InitView(false);
    lobby.Reply("listClan", Clans(30));
    EXPECT_FALSE(view->loadingbar->activeSelf());
    EXPECT_FALSE(view->hintMsg->gameObject().activeSelf());
    ASSERT_EQ(view->boxes().size(), 30u);
    EXPECT_EQ(view->boxes()[29]->baseMsg.idx, 29);
    view->RefreshView();
    const int first = Shown();
    EXPECT_GT(first, 3);
    EXPECT_LT(first, 10);
    ClanBox* top = view->boxes()[0]->baseBox.get();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->memberLabel->text(), "37/100");
    EXPECT_EQ(top->scoreLabel->text(), "900");
    EXPECT_EQ(top->badgeIcon->spriteName, "DE");

    // Scrolled far down: the top cards went back to the pool and came back as the lower ones.
    engine::Vector3 p = view->target->transform().localPosition();
    p.y += 20 * 120;
    view->target->transform().SetLocalPosition(p);
    view->RefreshView();
    EXPECT_FALSE(view->boxes()[0]->baseBox);
    EXPECT_TRUE(view->boxes()[21]->baseBox);
    EXPECT_LE(Shown(), first + 1);
    EXPECT_LE(static_cast<int>(view->pools.size()) + Shown(), 12);

    view->Remove(0, 10);
    EXPECT_EQ(view->boxes().size(), 20u);
    EXPECT_FLOAT_EQ(view->boxes()[0]->GetPos().y, -60.f);  // moved up to the top slot
    view->Remove(-1, 3);
    view->Remove(25, 3);
    EXPECT_EQ(view->boxes().size(), 20u);
}

// A finger drags the list up, card by card, as a player does (the tab
// refreshes the view on every frame here): every one of thirty legions comes
// into view.
TEST_F(SearchViewTest, AFingerScrollsThroughThirtyLegionsToTheLast) {
    // The tab shows one view at a time: the others lie over the list otherwise.
    engine::Transform* left = view->transform().parent();
    for (int i = 0; i < left->childCount(); ++i)
        if (left->GetChild(i) != &view->transform()) left->GetChild(i)->gameObject().SetActive(false);
    view->InitView(false);
    lobby.Reply("listClan", Clans(30));
    std::set<int> seen;
    auto frame = [&] {
        ui.Frames(1);
        view->RefreshView();
        for (auto& rec : view->boxes())
            if (rec->baseBox && rec->baseBox->gameObject().activeInHierarchy()) seen.insert(rec->baseMsg.idx);
    };
    frame();
    for (int i = 0; i < 40 && !seen.count(29); ++i) {
        // Grab a card in the middle of those shown and drag it up by two cards.
        std::vector<engine::GameObject*> shown;
        for (auto& rec : view->boxes())
            if (rec->baseBox && rec->baseBox->gameObject().activeInHierarchy()) shown.push_back(&rec->baseBox->gameObject());
        ASSERT_FALSE(shown.empty());
        const auto at = widgets::UIDriver::ScreenPointOf(shown[shown.size() / 2]);
        ASSERT_TRUE(at);
        ui.Press(*at);
        frame();
        for (int k = 1; k <= 8; ++k) {
            ui.MoveTo({at->x, at->y + 30.f * static_cast<float>(k)});
            frame();
        }
        ui.Release();
        for (int k = 0; k < 24; ++k) frame();
    }
    EXPECT_TRUE(seen.count(29)) << "last seen " << (seen.empty() ? -1 : *seen.rbegin());
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_TRUE(mag->windowQueue.empty());  // the cards dragged opened no legion
}

// A drag that starts in the gap between two cards drags the list too; a tap there opens nothing.
TEST_F(SearchViewTest, ADragFromTheGapBetweenTwoCardsMovesTheList) {
    engine::Transform* left = view->transform().parent();
    for (int i = 0; i < left->childCount(); ++i)
        if (left->GetChild(i) != &view->transform()) left->GetChild(i)->gameObject().SetActive(false);
    view->InitView(false);
    lobby.Reply("listClan", Clans(30));
    ui.Frames(1);
    view->RefreshView();
    ASSERT_TRUE(view->boxes()[0]->baseBox && view->boxes()[1]->baseBox);
    const auto a = widgets::UIDriver::ScreenPointOf(&view->boxes()[0]->baseBox->gameObject());
    const auto b = widgets::UIDriver::ScreenPointOf(&view->boxes()[1]->baseBox->gameObject());
    ASSERT_TRUE(a && b);
    const engine::Vector2 gap{a->x, (a->y + b->y) / 2};
    const float before = view->target->transform().localPosition().y;
    ui.Press(gap);
    ui.Frames(1);
    for (int k = 1; k <= 8; ++k) {
        ui.MoveTo({gap.x, gap.y + 30.f * static_cast<float>(k)});
        ui.Frames(1);
    }
    ui.Release();
    ui.Frames(30);
    EXPECT_GT(view->target->transform().localPosition().y - before, 100.f);
    EXPECT_TRUE(mag->windowQueue.empty());
}

TEST_F(SearchViewTest, EmptyRefusedAndLateRepliesEndUsable) {
    view->InitView(false);
    lobby.Reply("listClan", Clans(0));
    EXPECT_TRUE(view->hintMsg->gameObject().activeSelf());
    EXPECT_EQ(view->hintMsg->text(), SearchPanelView::NOT_FOUND);
    EXPECT_TRUE(view->boxes().empty());

    view->Search();
    lobby.Reply("listClan", {{"success", false}});
    EXPECT_FALSE(view->loadingbar->activeSelf());  // the failed search does not spin on
    EXPECT_TRUE(view->boxes().empty());

    view->Search();
    engine::DestroyImmediate(page.get());
    lobby.Reply("listClan", Clans(3));  // reaches nothing
}

// Counts within their meaning, names without control characters; a list
// the client refuses (longer than any reply holds) says it could not be read.
TEST_F(SearchViewTest, OddCountsAndAnUnreadableListAreShownForWhatTheyAre) {
    std::vector<std::string> tips;
    const auto shownBefore = TextTool::warnTipShow;
    TextTool::warnTipShow = [&](engine::GameObject*, const std::string& key, const std::vector<std::string>&) {
        tips.push_back(key);
    };
    view->InitView(false);
    json reply = Clans(3);
    reply["clans"][0]["members"] = -5;
    reply["clans"][1]["members"] = 1000;
    reply["clans"][2]["name"] = "\x1b]0;pwned\x07Tide\r\n";
    lobby.Reply("listClan", reply);
    view->RefreshView();
    ASSERT_EQ(view->boxes().size(), 3u);
    EXPECT_EQ(view->boxes()[0]->baseBox->memberLabel->text(), "0/100");
    EXPECT_EQ(view->boxes()[1]->baseBox->memberLabel->text(), "100/100");
    EXPECT_EQ(view->boxes()[2]->baseBox->nameLabel->text(), "]0;pwnedTide\n");
    EXPECT_TRUE(tips.empty());

    view->Search();
    lobby.Reply("listClan", Clans(20001));
    EXPECT_FALSE(view->loadingbar->activeSelf());
    EXPECT_TRUE(view->boxes().empty());
    EXPECT_EQ(tips, (std::vector<std::string>{"The server's answer could not be read, please try again."}));
    TextTool::warnTipShow = shownBefore;
}

TEST_F(SearchViewTest, ACardOpensItsLegionUnlessItHasNoId) {
    view->InitView(false);
    lobby.Reply("listClan", Clans(2, ""));
    view->RefreshView();
    view->boxes()[0]->baseBox->procTouchUp(nullptr);
    EXPECT_TRUE(mag->windowQueue.empty());
    view->boxes()[1]->baseBox->procTouchUp(nullptr);
    ASSERT_EQ(mag->windowQueue.size(), 1u);
    EXPECT_EQ(mag->windowQueue[0].type, ClanWindowType::Clan);
    EXPECT_EQ(mag->windowQueue[0].id, "c1");
}

TEST_F(SearchViewTest, AdvancedPanelAndRegionChoice) {
    // Any region: the "UN" entry of the lobby configuration's region table names it.
    const ShipOutside saved = ShipOutsideDB::shipOutside;
    ASSERT_TRUE(ShipOutsideDB::Init());
    view->InitView(true);
    EXPECT_EQ(view->locIconSprite->spriteName, "UN");
    EXPECT_EQ(view->locIconLabel->text(), "Global");
    ShipOutsideDB::shipOutside = saved;
    EXPECT_FALSE(view->ShowAdSearchPanel->activeSelf());
    view->OpenAdSearch();
    EXPECT_TRUE(view->AdSearchOpen());
    EXPECT_FALSE(view->m_lineBg->gameObject().activeSelf());
    ui.Seconds(0.3f);
    EXPECT_NEAR(view->advPanelTrans->transform().localPosition().y, 0.f, 0.01f);
    view->OpenAdSearch();  // a second press closes it, sliding away
    EXPECT_FALSE(view->AdSearchOpen());
    ui.Seconds(0.3f);
    EXPECT_FALSE(view->ShowAdSearchPanel->activeSelf());
    EXPECT_NEAR(view->advPanelTrans->transform().localPosition().y, 450.f, 0.01f);

    std::string asked;
    MasterSeam::openRegionChoice = [&](engine::GameObject*, MasterSeam::RegionAnswer a, const std::string& type,
                                       const std::string& select) {
        asked = type + ":" + select;
        a("JP", "Japan");
    };
    view->OpenLocationSelect();
    EXPECT_EQ(asked, "Region:UN");
    EXPECT_EQ(view->RegionCode(), "JP");
    EXPECT_EQ(view->locIconLabel->text(), "Japan");
}

}  // namespace
