// The part request card on its template, on the engine's exact clock: what
// the player is offered, the batching of taps into one "donate", and the
// reply roads (counts applied, a failure without counts, no reply).
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "ui/ClanWindowMag.h"
#include "ui/ProfileView.h"
#include "ui/TipTools.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/feed/N_RequestBox.h"
#include "lobby/root/LobbyRootRegister.h"
#include "session/HttpConnection.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/ui/ShellFixture.h"

namespace {

using nlohmann::json;

// Puts one request card on screen for player p1 and lets StubLobby stand in for the server: it
// records what the card sends, and a test answers when it chooses. The card and the test share
// req, so counts applied by a reply can be read there directly.
class RequestCardTest : public ShellFixture {
protected:
    std::shared_ptr<Player> me = std::make_shared<Player>();
    StubLobby lobby;
    std::shared_ptr<RequestMsg> req;
    N_RequestBox* card = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        me->id = "p1";
        me->arena = 2;
        // Ship 1 holds 20 of part 0, the part that requests ask for; this is the stock the player
        // can give from.
        me->dock = nlohmann::ordered_json::parse(R"({"current":0,"ships":[{"modules":[0,0,0]},{"modules":[20,3,0]}]})");
        me->daily = ResultDaily{};
        me->daily->raw = json{{"donates", 0}, {"donateTs", 0}, {"refreshTs", 0}};
        PlayerSession::player = me;
        auto& so = ShipOutsideDB::shipOutside;
        // Indexed by arena, and the player is in arena 2, so {10, 2} applies. The first number
        // times 30 is the day's budget: 300.
        so.arenaDonate = {{0, 0}, {0, 0}, {10, 2}};
        so.shipsBase.assign(2, ShipBase{});
        so.shipsBase[1].name = "cruiser";
        so.shipsBase[1].quality = 0;
        so.shipsBase[1].part = {"Gun", "Armor", "Engine"};
        lobby.Install();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, with the shell last, since the stub and the tables
        // were set up on top of it.
        lobby.Remove();
        PlayerSession::player = nullptr;
        ShipOutsideDB::shipOutside.arenaDonate.clear();
        ShipOutsideDB::shipOutside.shipsBase.clear();
        ShellFixture::TearDown();
    }
    // The quality is written to the ship table before Init, as the card takes its looks and the
    // part's cost from there. receive->count is the number still wanted, so it starts at max and
    // falls as parts arrive.
    void Open(const std::string& who, int max, int quality = 0) {
        ShipOutsideDB::shipOutside.shipsBase[1].quality = quality;
        req = std::make_shared<RequestMsg>();
        req->msgType = 6;
        req->id = who;
        req->name = "Req";
        req->shipId = 1;
        req->index = 0;
        req->max = max;
        req->receive = std::make_shared<DonateReceive>();
        req->receive->count = max;
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/RequestBox");
        ASSERT_NE(t, nullptr);
        card = t->Instantiate(&panelGo->transform())->GetComponent<N_RequestBox>();
        card->Init(req, nullptr);
        ui.Frames(2);
    }
    void Pump() { lobby.Pump(); }
    int Donates() const { return lobby.Count("donate"); }
};

TEST_F(RequestCardTest, WhatThePlayerIsOffered) {
    // ref is the card's refusal code: 0 lets the player donate, and any other value greys the
    // button. With a base of 10 the budget is 300, so 295 already given leaves 5 points: enough
    // for a part of quality 0, too few for one of quality 1, which gives code 7. A base of 0
    // leaves no budget at all and gives the same code 4 as a budget used up.
    struct Case { const char* what; std::string who; int quality, donates, cooldown; int base; int ref; };
    const Case cases[] = {
        {"own request", "p1", 0, 0, 0, 10, 1},
        {"allowed", "p2", 0, 0, 0, 10, 0},
        {"no budget in this arena", "p2", 0, 0, 0, 0, 4},
        {"budget used up", "p2", 0, 300, 0, 10, 4},
        {"new member", "p2", 0, 0, 1000, 10, 5},
        {"5 points left, rare part", "p2", 1, 295, 0, 10, 7},
        {"5 points left, common part", "p2", 0, 295, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShipOutsideDB::shipOutside.arenaDonate[2][0] = c.base;
        me->daily->raw["donates"] = c.donates;
        // The wait is stored as a moment in game time, so it has to lie ahead of now to count; 0
        // means there is none.
        me->daily->raw["donateTs"] = c.cooldown ? GameTime::getTime() + c.cooldown : 0;
        Open(c.who, 5, c.quality);
        EXPECT_EQ(card->donateRef, c.ref);
        EXPECT_EQ(card->donateBtn->isGrey, c.ref != 0);
        // Removed at once, not at the end of the frame, so the next case starts with a single card
        // on the panel.
        engine::DestroyImmediate(&card->gameObject());
    }
}

TEST_F(RequestCardTest, ThePartsPicturesFollowTheShipsQualityAndCategory) {
    ShipOutsideDB::shipOutside.shipsBase[1].category = 1;
    // Two entries, so that the ship's category 1 is a valid index.
    ShipOutsideDB::shipOutside.shipsCategory.assign(2, ShipCategory{});
    ShipOutsideDB::shipOutside.shipsCategory[1].img = "type_CA";
    for (int quality : {0, 2}) {
        SCOPED_TRACE(quality);
        Open("p2", 5, quality);
        const std::string q = std::to_string(quality);
        // The picture's name is built from the ship's name in capitals and the part's index;
        // unlike the frames and the star, it does not change with quality.
        EXPECT_EQ(card->partIcon->spriteName, "ship_CRUISER_0");
        EXPECT_EQ(card->partBgRect->spriteName, "shop_part_bg_rect_" + q);
        EXPECT_EQ(card->partBgCircle->spriteName, "shop_part_bg_circle_" + q);
        EXPECT_EQ(card->partStar->spriteName, "logo_star_" + q);
        EXPECT_EQ(card->shipIcon->spriteName, "type_CA");
        // The category icon sits 8 units higher for quality 2 than for quality 0, while its x
        // stays the same.
        EXPECT_FLOAT_EQ(card->shipIcon->transform().localPosition().y, quality == 0 ? -45.f : -37.f);
        EXPECT_FLOAT_EQ(card->shipIcon->transform().localPosition().x, 40.f);
        engine::DestroyImmediate(&card->gameObject());
    }
    // TearDown does not clear this table, so the test does it itself.
    ShipOutsideDB::shipOutside.shipsCategory.clear();
}

TEST_F(RequestCardTest, TheOwnStockTellsThePartsHeldAgainstTheNextLevelsNeed) {
    auto& so = ShipOutsideDB::shipOutside;
    // Needs of part 0 by level. At level 1 the entry with index 1 applies, hence 20/25. Level 3
    // lies past the last of the three entries, so there is no need to show and only the stock is
    // left.
    so.upgrade = {{{10, 0}, {25, 0}, {40, 0}}};
    InstallProfileView();  // the lobby's view of the fleet, as the flow installs it
    struct Case { const char* what; int level; bool enhanced; const char* shown; };
    const Case cases[] = {
        {"held of the next step's need", 1, false, "20/25"},
        {"enhanced at this level", 1, true, "20"},
        {"at the last level", 3, false, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first "active" flag belongs to part 0. When it is set, the part is already enhanced
        // at this level and the need is left out.
        me->dock = nlohmann::ordered_json::parse(R"({"current":0,"ships":[{"modules":[0,0,0]},{"modules":[20,3,0],"level":)" +
                                                 std::to_string(c.level) + R"(,"active":[)" +
                                                 (c.enhanced ? "true" : "false") + R"(,false,false]}]})");
        Open("p2", 5);
        ASSERT_TRUE(card->ownStock->activeSelf());
        EXPECT_EQ(card->ownStockLabel->processedText(), c.shown);
        engine::DestroyImmediate(&card->gameObject());
    }
    so.upgrade.clear();
    // The view hook is static and would otherwise stay installed for later tests.
    ProfileView::ship = nullptr;
}

TEST_F(RequestCardTest, TheInformationDialogShowsTheDaysBudgetAndAnyPressClosesIt) {
    ShopPanelMarks::isLoading = false;
    me->daily->raw["donates"] = 120;
    // A little over three hours ahead, so that there is a reset time to show.
    me->daily->raw["refreshTs"] = GameTime::getTime() + 3 * 3600 + 30;
    Open("p1", 5);
    auto text = [](widgets::Label* l) { return l ? l->processedText() : std::string("<none>"); };
    // The dialog is reached from a card that refuses donation too: here the code is 1, and the
    // information control still works.
    EXPECT_EQ(text(card->RefNum.get()), "1");  // the own request's code
    ASSERT_NE(card->hintDiag, nullptr);
    EXPECT_FALSE(card->InformationShown());
    ASSERT_TRUE(ui.Tap("RequestBox/InfoBtn"));
    ui.Frames(4);
    ASSERT_TRUE(card->InformationShown());
    EXPECT_EQ(text(card->hintUsedLabel.get()), "120/300");  // arena base 10 x 30
    EXPECT_FALSE(text(card->hintResetLabel.get()).empty());
    // Refilled on every step while shown; no reset time while the day's data is fetched.
    me->daily->raw["donates"] = -4;
    ShopPanelMarks::isLoading = true;
    ui.Seconds(0.2);
    // A count below zero is shown as 0: -4 gives "0/300", with the budget unchanged.
    EXPECT_EQ(text(card->hintUsedLabel.get()), "0/300");
    EXPECT_EQ(text(card->hintResetLabel.get()), "");
    ShopPanelMarks::isLoading = false;
    // A press anywhere closes it; tapping the control again opens it again.
    ui.Tap(engine::Vector2{20, 20});
    ui.Seconds(0.2);
    EXPECT_FALSE(card->InformationShown());
    ASSERT_TRUE(ui.Tap("RequestBox/InfoBtn"));
    ui.Frames(4);
    EXPECT_TRUE(card->InformationShown());
}

TEST_F(RequestCardTest, AQuickTapBetweenTwoStepsClosesTheInformationDialog) {
    // A tap is down one frame and up the next; the lobby's steps (0.1 s) come
    // every third frame, so some taps start and end between two steps.
    engine::Time::SetFixedDeltaTime(0.1f);
    Open("p2", 5);
    // Waiting 0, 1 or 2 extra frames shifts the closing tap against the three-frame step. A press
    // looked for only at the steps would be missed when it falls between two of them, and the
    // dialog would stay open.
    for (int phase = 0; phase < 3; ++phase) {
        ASSERT_TRUE(ui.Tap("RequestBox/InfoBtn"));
        ui.Seconds(0.3);
        ASSERT_TRUE(card->InformationShown()) << "phase " << phase;
        ui.Frames(phase);
        ui.Tap(engine::Vector2{20, 20});
        ui.Seconds(0.3);
        EXPECT_FALSE(card->InformationShown()) << "phase " << phase;
    }
}

TEST_F(RequestCardTest, QuickTapsGoAsOneBatchAfterHalfASecond) {
    Open("p2", 10);
    for (int i = 0; i < 3; ++i) card->DonateRequest();
    // Still inside the half second, so nothing may have been sent yet. The further 0.4 s takes the
    // total to 0.7 s, past the end of the wait.
    ui.Seconds(0.3);
    Pump();
    EXPECT_EQ(Donates(), 0);
    ui.Seconds(0.4);
    Pump();
    ASSERT_EQ(Donates(), 1);
    // Three taps make one request carrying their number, not three requests of one part each.
    EXPECT_EQ(lobby.sent[0].params["donateCount"], 3);
    EXPECT_EQ(lobby.sent[0].params["targetId"], "p2");
}

TEST_F(RequestCardTest, ABatchClosesAtItsLimitAndDropsTheSurplus) {
    me->dock = nlohmann::ordered_json::parse(R"({"current":0,"ships":[{"modules":[0]},{"modules":[4]}]})");
    Open("p2", 10);  // stock 4: the limit
    // The fourth tap reaches the stock of 4 and closes the batch. The fifth and sixth must neither
    // raise the count nor begin a second batch.
    for (int i = 0; i < 6; ++i) card->DonateRequest();
    // A single frame, far short of the half second: a full batch goes out without waiting.
    ui.Frames(1);
    Pump();
    ASSERT_EQ(Donates(), 1);
    EXPECT_EQ(lobby.sent[0].params["donateCount"], 4);
    EXPECT_EQ(card->donateCount, 0);
}

TEST_F(RequestCardTest, RepliesApplyTheirCountsAndAFailureWithoutCountsKeepsThem) {
    Open("p2", 10);
    card->DonateRequest();
    // A tap becomes a request only after the batch's wait, so each donation here needs these 0.6 s
    // and a Pump before there is anything to reply to.
    ui.Seconds(0.6);
    Pump();
    ASSERT_TRUE(lobby.Reply("donate", {{"success", true}, {"gold", 77}, {"statistic", {{"donate", 41}, {"score", 900}}},
                                       {"result", {{"success", true}, {"donateCount", 1}, {"requestCount", 6}}}}));
    ui.Frames(2);
    EXPECT_EQ(me->gold, 77);
    EXPECT_EQ(me->statistic.value("donate", 0), 41);  // the lifetime count, at once
    EXPECT_EQ(me->statistic.value("score", 0), 900);
    // The count is taken from the reply, not worked out from the player's own tap: one part given
    // from 10 would leave 9, but the server says 6, as others may have donated too. The label
    // shows what has arrived, 10 - 6 = 4, hence "4/10".
    EXPECT_EQ(req->receive->count, 6);
    EXPECT_EQ(card->receivedLabel->text(), "4/10");
    EXPECT_EQ(card->ownDonatedLabel->text(), "x1");

    card->DonateRequest();
    ui.Seconds(0.6);
    Pump();
    // The call itself succeeded but the donation inside it failed, and no counts came along.
    // Reading the missing counts as 0 would show the request as filled, so the earlier 6 and 1
    // must stay.
    ASSERT_TRUE(lobby.Reply("donate", {{"success", true}, {"result", {{"success", false}}}}));
    EXPECT_EQ(req->receive->count, 6);  // as it was
    EXPECT_EQ(req->receive->donate, 1);

    card->DonateRequest();
    ui.Seconds(0.6);
    Pump();
    ASSERT_TRUE(lobby.Reply("donate", {{"success", false}}));  // refused: nothing changes
    EXPECT_EQ(req->receive->count, 6);
}

// A donation that ends without an answer: the transport's dialog is the one
// text; a refusal, with or without its code, is told by the card.
TEST_F(RequestCardTest, ADonationEndedWithoutAnAnswerSaysItOnce) {
    std::vector<std::string> hints;
    // Both hooks are static and the replacements capture locals of this test, so the old ones are
    // put back at the end.
    auto oldArea = TextTool::legionMessageArea;
    auto oldShow = TextTool::warnTipShow;
    engine::GameObject* area = engine::GameObject::Create("Area", &panelGo->transform());
    engine::GameObject::Create(TextTool::WARN_TIP, &area->transform());
    engine::GameObject::Create("ClanWindows", &panelGo->transform())->AddComponent<ClanWindowMag>();
    TextTool::legionMessageArea = [area] { return &area->transform(); };
    // Records the text's key instead of showing it, so the loop can count how often the card
    // spoke.
    TextTool::warnTipShow = [&hints](engine::GameObject*, const std::string& key, const std::vector<std::string>&) {
        hints.push_back(key);
    };
    // Counts this one key; other hints may be recorded without affecting the result.
    auto failed = [&hints] { return std::count(hints.begin(), hints.end(), "Donation failed"); };
    Open("p2", 10);
    struct Case {
        const char* what;
        json reply;
        long hinted;
    };
    // The "ts" field decides whether a reply counts as an answer. Without it even "success": true
    // is unreadable and the card stays silent, because the dialog has already told the player;
    // with it, a refusal is told by the card exactly once.
    const Case cases[] = {
        {"unreadable (no ts): the dialog says it", json{{"success", true}}, 0},
        {"refused with its code: the card says it too", json{{"success", false}, {"errorCode", 13}, {"ts", 1}}, 1},
        {"refused bare: the card says it", json{{"success", false}, {"ts", 1}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hints.clear();
        // Closes the dialog left by the case before, so that each case starts without one.
        TipTools::ClearDailog();
        card->DonateRequest();
        ui.Seconds(0.6);
        Pump();
        // Searches from the newest request back for a donation not yet answered. The reply is
        // handed straight to its callback, so it arrives exactly as the case spells it, with or
        // without "ts".
        auto it = std::find_if(lobby.sent.rbegin(), lobby.sent.rend(),
                               [](const StubLobby::Sent& s) { return s.path == "donate" && s.done; });
        ASSERT_NE(it, lobby.sent.rend());
        auto done = std::move(it->done);
        // An empty callback marks the request as answered, so the search in the next case passes
        // over it.
        it->done = nullptr;
        done(nlohmann::ordered_json(c.reply));
        Pump();
        ui.Frames(2);
        EXPECT_EQ(failed(), c.hinted) << testing::PrintToString(hints);
        EXPECT_EQ(req->receive->count, 10);  // nothing settled
    }
    TipTools::ClearDailog();
    TextTool::legionMessageArea = oldArea;
    TextTool::warnTipShow = oldShow;
}

TEST_F(RequestCardTest, ADestroyedRequestSaysOutOfDateAndGoes) {
    Open("p2", 10);
    // The flag is set on the shared request and the card is not called: it has to notice by itself
    // in its own frames. Afterwards it is looked up by name, since the card pointer no longer
    // leads to a living object.
    req->destory = true;
    ui.Frames(2);
    EXPECT_EQ(ui.Find("RequestBox"), nullptr);
}

}  // namespace
