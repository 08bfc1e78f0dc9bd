// The older legion chat list and its cards on their templates: which records
// get an entry and which card, the cards made only for the entries in view,
// the bottom hint, updates held by the entry, and what each card shows.
#include <gtest/gtest.h>

#include "lobby/legion/older/OlderCards.h"
#include "lobby/legion/older/RequestPanelView.h"
#include "lobby/legion/windows/SelectRequestPop.h"
#include "widgets/EventSystem.h"
#include "tests/lobby/legion/OlderPanelFixture.h"

namespace older_test {
namespace {

// The panel opens with one chat line from p2 as entry 0, so the first record a test adds becomes
// entry 1.
class OlderListTest : public OlderPanelFixture {
protected:
    void SetUp() override {
        OlderPanelFixture::SetUp();
        Open({Chat(1, "p2", "first")});
    }
    // Null when the text does not decode into a record.
    std::shared_ptr<BaseMsg> Rec(const std::string& text) { return DecodeFeedMsg(text); }
    // The entries' cards as the list shows them.
    template <class T> T* CardOf(std::size_t entry) {
        // Cards exist only after a refresh and only for entries in view. Null therefore means
        // either no card now or a card of another type, while an index past the end throws.
        view->RefreshView();
        msgbase* b = view->boxes().at(entry)->baseBox.get();
        return b ? dynamic_cast<T*>(b) : nullptr;
    }
    static std::string Text(widgets::Label* l) { return l ? l->text() : std::string(); }
};

// Kind and entry are separate answers: a team record with status 1 is still of the team kind but
// adds nothing to the list.
TEST_F(OlderListTest, RecordKindsAndWhichGetAnEntry) {
    struct Case {
        std::string text;
        msgBoxType kind;
        bool entry;
    };
    // The join request's status picks the card: 0 waits for an answer, 2 is already answered and 3
    // shows nothing. System types 10, 11, 14 and 18 get no entry.
    const std::vector<Case> cases = {
        {Chat(2, "p2", "x"), msgBoxType::chat, true},
        {Sys(1, 3, "p2"), msgBoxType::sys, true},
        {Sys(5, 4, "p2"), msgBoxType::sys, true},
        {Request(5, "p2"), msgBoxType::request, true},
        {Ask(6, 0), msgBoxType::ask, true},
        {Ask(7, 2), msgBoxType::askconfirm, true},
        {Ask(8, 3), msgBoxType::none, false},
        {Team(9, "p2|x|1", 0, {"p2"}), msgBoxType::teambattle, true},
        {Team(10, "p2|x|1", 1, {"p2"}), msgBoxType::teambattle, false},
        {Result(11, "p2|x|1"), msgBoxType::battleres, true},
        {Sys(10, 12, "p2"), msgBoxType::none, false},
        {Sys(11, 13, "p2"), msgBoxType::none, false},
        {Sys(14, 14, "p2"), msgBoxType::none, false},
        {Sys(18, 15, "p2"), msgBoxType::none, false},
    };
    for (const Case& c : cases) {
        auto m = Rec(c.text);
        // A record that can't be decoded is acceptable only where no entry was expected.
        if (!m) {
            EXPECT_FALSE(c.entry) << c.text;
            continue;
        }
        EXPECT_EQ(ChatPanelView::GetBaseMsgType(*m), c.kind) << c.text;
        // The list grows from case to case, so the difference is compared and not the total.
        const std::size_t before = view->boxes().size();
        view->Add({m});
        EXPECT_EQ(view->boxes().size() - before, c.entry ? 1u : 0u) << c.text;
    }
    view->RefreshView();
    for (const auto& e : view->boxes()) {
        if (!e->baseBox) continue;
        // Only the chat and system cards have their object names checked; other kinds are passed
        // over.
        const char* want = e->boxKind == msgBoxType::chat ? "ChatBox" : e->boxKind == msgBoxType::sys ? "MsgBox" : nullptr;
        if (want) EXPECT_EQ(e->baseBox->gameObject().name, want);
    }
}

// Forty entries, one from setup and 39 requests. An update for an entry out of view has to wait in
// the entry and reach the card when one is made.
TEST_F(OlderListTest, CardsOnlyForEntriesInViewAndUpdatesFollowTheEntry) {
    for (int i = 2; i <= 40; ++i) view->Add({Rec(Request(i, "p" + std::to_string(i)))});
    view->ScrollDwon(true);
    view->RefreshView();
    const int shown = view->ShownCards();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 40);
    EXPECT_FALSE(view->boxes().front()->baseBox);  // the top scrolled out
    view->UpdateRequestBox(0, "p9", 3, 1, NOW);     // not that entry's requester: ignored
    EXPECT_FALSE(view->boxes()[0]->uMsg);
    // Entry 1 is p2's request, so index and requester agree: 4 left to give, 2 given by the
    // player.
    view->UpdateRequestBox(1, "p2", 4, 2, NOW);
    ASSERT_TRUE(view->boxes()[1]->uMsg);
    EXPECT_FALSE(view->boxes()[1]->uMsgupdated);  // no card yet

    view->ResetToTop();
    view->RefreshView();
    // Scrolling back makes a new card, which takes the waiting update as it is filled; only then
    // does the entry count it as applied.
    auto* card = dynamic_cast<RequestBox*>(view->boxes()[1]->baseBox.get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->leftCount, 4);
    EXPECT_EQ(card->selfDonate, 2);
    EXPECT_TRUE(view->boxes()[1]->uMsgupdated);
    EXPECT_FALSE(view->boxes().back()->baseBox);
}

// Updates come by push and by reply and can overtake each other, so the time in the last argument
// decides which one stands.
TEST_F(OlderListTest, TheNewerRequestUpdateWinsAndAMissingDonationKeepsTheOld) {
    view->Add({Rec(Request(2, "p2"))});
    auto* card = CardOf<RequestBox>(1);
    ASSERT_NE(card, nullptr);
    view->UpdateRequestBox(1, "p2", 6, 3, 20);
    // Time 10 arrives after time 20 and is dropped, so 6 stays and 9 is never shown.
    view->UpdateRequestBox(1, "p2", 9, 5, 10);
    EXPECT_EQ(view->boxes()[1]->uMsg->ts, 20);
    EXPECT_EQ(card->leftCount, 6);
    // -1 stands for a figure that was not sent: the 3 already donated stay while the remaining
    // count falls to 2.
    view->UpdateRequestBox(1, "p2", 2, -1, 30);
    EXPECT_EQ(card->leftCount, 2);
    EXPECT_EQ(card->selfDonate, 3);
    EXPECT_EQ(Text(card->ownDonatedLabel.get()), "x3");
    // The label counts what was received: 10 asked for minus 2 left.
    EXPECT_EQ(Text(card->receivedLabel.get()), "8/10");
    // A donation push or reply without the missing count keeps the figures shown.
    view->UpdateRequestBox(1, "p2", -1, 4, 40);
    EXPECT_EQ(card->leftCount, 2);
    EXPECT_EQ(Text(card->receivedLabel.get()), "8/10");
    EXPECT_EQ(Text(card->ownDonatedLabel.get()), "x4");
}

// The hint shows while the list is away from its end, and its text changes when a line arrives
// that the reader can't see.
TEST_F(OlderListTest, BottomHintReadsNewMessageWhileScrolledUp) {
    view->SetIsBottom(false);
    EXPECT_TRUE(view->scrollDownHint->gameObject().activeSelf());
    EXPECT_EQ(Text(view->scrollDownHint.get()), "Scroll Down");
    view->Add({Rec(Chat(2, "p2", "b"))});
    EXPECT_EQ(Text(view->scrollDownHint.get()), "New Message");
    view->ScrollDwon(false);
    EXPECT_FALSE(view->scrollDownHint->gameObject().activeSelf());
    EXPECT_TRUE(view->isBottom());
}

// Positions are kept by each entry, so removing one has to shift all that follow.
TEST_F(OlderListTest, RemoveMovesTheRestUpAndRefreshReplacesRecords) {
    view->Add({Rec(Chat(2, "p2", "b")), Rec(Chat(3, "p1", "c"))});
    const float third = view->boxes()[2]->GetPos().y;
    const int h0 = view->boxes()[0]->GetHeight();
    view->Remove(0, 1);
    ASSERT_EQ(view->boxes().size(), 2u);
    // The entry moves up by the removed one's height plus the gap above and below it, and y grows
    // upwards.
    EXPECT_FLOAT_EQ(view->boxes()[1]->GetPos().y, third + static_cast<float>(h0 + 2 * view->offset));
    EXPECT_FLOAT_EQ(view->boxes()[1]->GetPos().x, view->rightOffset);  // the player's own line
    EXPECT_FLOAT_EQ(view->boxes()[0]->GetPos().x, view->leftOffset);

    // Records are matched by index: 3 replaces the entry it belongs to, and 99 has none and adds
    // none.
    std::vector<std::shared_ptr<BaseMsg>> fresh = {Rec(Chat(3, "p1", "edited")), Rec(Chat(99, "p1", "none"))};
    view->Refresh(fresh);
    // The list is taken by reference and left empty.
    EXPECT_TRUE(fresh.empty());
    EXPECT_EQ(std::dynamic_pointer_cast<ChatMsg>(view->boxes()[1]->baseMsg)->msg, "edited");
}

TEST_F(OlderListTest, BubbleHeightAndNamePlace) {
    view->Add({Rec(Chat(2, "p2", "one line"))});
    auto* other = CardOf<ChatBox>(1);
    ASSERT_NE(other, nullptr);
    // The bubble is the text's height plus a fixed 110, so a longer message makes a taller entry.
    EXPECT_EQ(other->box->height, 110 + other->msgLabel->height);
    EXPECT_EQ(other->box->spriteName, "bubble_other");
    EXPECT_LT(other->nameLabel->transform().localPosition().x, 0);
    EXPECT_EQ(Text(other->nameLabel.get()), "Np2");
    view->Add({Rec(Chat(3, "p1", "mine"))});
    auto* own = CardOf<ChatBox>(2);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->box->spriteName, "bubble_you");
    // The player's own bubble is mirrored by a negative x scale, and its name moves to the other
    // side.
    EXPECT_LT(own->box->transform().localScale().x, 0);
    EXPECT_GT(own->nameLabel->transform().localPosition().x, 0);
    EXPECT_EQ(Text(own->nameLabel.get()), "You");
}

TEST_F(OlderListTest, OnlineLabelNeverShowsFewerMembersThanOnline) {
    view->SetClanMemNum(12);
    view->SetOnlineMemNum("15");
    // Online and total counts arrive separately. With 15 online against a total of 12, the larger
    // number is shown for both.
    EXPECT_EQ(Text(view->clanOnline.get()), "15/15");
    view->SetOnlineMemNum("4");
    // The stored total was not raised by the line above: it reads 12 again.
    EXPECT_EQ(Text(view->clanOnline.get()), "4/12");
    ChatSocket::Receive("ONLINE", "7");
    // The socket's message is handled in a frame, not at the moment it is received.
    Frame();
    EXPECT_EQ(Text(view->clanOnline.get()), "7/12");
}

TEST_F(OlderListTest, RequestButtonFacesFollowTheTimer) {
    view->RefreshView();
    EXPECT_EQ(view->requestRef, 0);
    EXPECT_EQ(view->requestBtn->spriteName, "PromoteBtn");
    panel->procTouchUp(&view->requestBtn->gameObject());  // ready: the part-request pick opens
    EXPECT_NE(panel->GetComponentInChildren<SelectRequestPop>(true), nullptr);
    view->PressRequest();
    view->RefreshView();
    EXPECT_EQ(view->requestBtn->spriteName, "PromoteBtnDown");
    view->ReleaseRequest();
    // Any time left on the label makes the button wait. Writing the label alone is enough to turn
    // it grey, so the refresh reads the text itself.
    view->requestTsLabel->SetTextRaw("01:00");
    view->RefreshView();
    EXPECT_EQ(view->requestBtn->spriteName, "GrayNBtn_n");
    panel->procTouchUp(&view->requestBtn->gameObject());
    // While waiting, a touch gives the hint and does not open the pick.
    EXPECT_TRUE(Hinted("Next request need wait {0}"));
}

TEST_F(OlderListTest, AFingerOnTheRequestButtonShowsItsHeldFace) {
    // The press and the release as the touch system hands them to the button
    // (the older template lays its controls out nowhere, so no screen point is its).
    engine::GameObject* btn = &view->requestBtn->gameObject();
    widgets::EventSystem::Notify(btn, [](widgets::TouchHandler& h) { h.OnPress(true); });
    // The press only records its state; the face changes at the next refresh.
    view->RefreshView();
    EXPECT_EQ(view->requestBtn->spriteName, "PromoteBtnDown");
    widgets::EventSystem::Notify(btn, [](widgets::TouchHandler& h) { h.OnPress(false); });
    view->RefreshView();
    EXPECT_EQ(view->requestBtn->spriteName, "PromoteBtn");
}

TEST_F(OlderListTest, SystemLineShowsNamesLiterally) {
    // Both names hold markup, which would colour or embolden the line if the label read it.
    auto m = Rec(json{{"msgType", 3}, {"idx", 2}, {"id", "p2"}, {"name", "[FF0000]Red"}, {"ts", NOW},
                      {"msg", {{"id", "p9"}, {"name", "[b]Ned"}}}}
                     .dump());
    view->Add({m});
    auto* line = CardOf<SysBox>(1);
    ASSERT_NE(line, nullptr);
    // With markup reading off, the brackets stay visible as the player typed them.
    EXPECT_FALSE(line->msgLabel->supportEncoding);
    EXPECT_NE(Text(line->msgLabel.get()).find("[FF0000]Red"), std::string::npos);
    EXPECT_EQ(line->box->spriteName, "SysMsgBad");
    EXPECT_EQ(line->openId, "p9");  // a kick opens the kicked member
}

// One card goes through both rights, since a rank can change while the request is on screen.
TEST_F(OlderListTest, JoinRequestRightDecidesTheFaces) {
    me->job = 0;  // a recruit may not answer
    view->Add({Rec(Ask(2, 0))});
    auto* ask = CardOf<AskBox>(1);
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->isNoRight);
    EXPECT_EQ(ask->confirmBtn->spriteName, "GrayNBtn_n");
    ask->confirmTrigger->OnPress(true);
    // The grey button still has a pressed face, even though it can't accept.
    EXPECT_EQ(ask->confirmBtn->spriteName, "GrayNBtn_p");
    ask->confirmTrigger->OnPress(false);
    EXPECT_EQ(ask->confirmBtn->spriteName, "GrayNBtn_n");
    ask->Accept();
    EXPECT_TRUE(Hinted("No permission"));
    me->job = 1;
    // The refresh reads the rank again for a card that already exists; nothing is rebuilt.
    view->RefreshView();
    EXPECT_FALSE(ask->isNoRight);
    EXPECT_EQ(ask->confirmBtn->spriteName, "PromoteBtn");
    EXPECT_EQ(ask->refuseBtn->spriteName, "DemoteBtn");
    // Held down, each button shows its pressed face.
    ask->confirmTrigger->OnPress(true);
    ask->refuseTrigger->OnPress(true);
    EXPECT_EQ(ask->confirmBtn->spriteName, "PromoteBtnDown");
    EXPECT_EQ(ask->refuseBtn->spriteName, "DemoteBtnDown");
    ask->refuseTrigger->OnPress(false);
    EXPECT_EQ(ask->refuseBtn->spriteName, "DemoteBtn");
    ask->confirmTrigger->OnPress(false);
    ask->Accept();
    // After an answer the button takes no more touches, so the request can't be answered twice.
    EXPECT_FALSE(ask->confirmBtn->gameObject().GetComponent<widgets::BoxCollider>()->enabled());
    EXPECT_EQ(lobby.Count("confirmClan"), 0);  // the older card sends nothing
}

// Status 1 is an acceptance and 2 a refusal; both turn the request into a line naming the member
// who answered.
TEST_F(OlderListTest, AnsweredRequestNamesWhoAnswered) {
    for (int status : {1, 2}) {
        auto m = std::dynamic_pointer_cast<AskLegionMsg>(Rec(Ask(1 + status, status)));
        ASSERT_TRUE(m);
        m->name = "Cap";
        view->Add({m});
        auto* card = CardOf<AskConfirmBox>(view->boxes().size() - 1);
        ASSERT_NE(card, nullptr);
        // The card keeps the id of the one who asked, not of Cap, who answered.
        EXPECT_EQ(card->id, "p7");
        const std::string want = status == 1 ? "Accepted by" : "Rejected by";
        EXPECT_NE(Text(card->msgLabel.get()).find(want), std::string::npos) << status;
    }
}

TEST_F(OlderListTest, BattleResultWordTakesItsGradientAndTheGridLaysOutTheShownSlots) {
    // Only player 1 is the MVP, so a list of one player has none and a list of three has it in
    // second place.
    auto result = [](int idx, int res, int players) {
        json list = json::array();
        for (int i = 0; i < players; ++i)
            list.push_back({{"user_id", "u" + std::to_string(i)}, {"name", "P" + std::to_string(i)}, {"region", "DE"},
                            {"mvp", i == 1}, {"mvp_score", i}});
        return json{{"msgType", 9}, {"idx", idx}, {"id", "p2"}, {"name", "N"}, {"ts", NOW}, {"teamId", "p2|x|1"},
                    {"msg", {{"players", list}, {"result", res}}}}
            .dump();
    };
    view->Add({Rec(result(2, 1, 3)), Rec(result(3, 0, 1))});
    auto* win = CardOf<battleresbox>(1);
    ASSERT_NE(win, nullptr);
    // A copy taken from the win card, to compare the loss card's word with later.
    const engine::Color wordColour = win->resLabel->color;
    EXPECT_TRUE(win->resLabel->applyGradient);
    EXPECT_NEAR(win->resLabel->gradientBottom.r, 245 / 255.f, 1e-4);
    EXPECT_NEAR(win->resLabel->gradientBottom.g, 204 / 255.f, 1e-4);
    EXPECT_NEAR(win->resLabel->gradientBottom.b, 124 / 255.f, 1e-4);
    EXPECT_TRUE(win->grid->enabled());
    // Three slots shown side by side around the centre, the MVP first.
    engine::Transform& g = win->grid->transform();
    // P1 was second in the record and stands first on the card.
    EXPECT_EQ(Text(g.GetChild(0)->Find("Name")->gameObject().GetComponent<widgets::Label>()), "P1");
    const float x0 = g.GetChild(0)->localPosition().x, x1 = g.GetChild(1)->localPosition().x,
                x2 = g.GetChild(2)->localPosition().x;
    EXPECT_LT(x0, x1);
    EXPECT_LT(x1, x2);
    // Outer slots at equal distances either side of 0 show that only the three active ones are
    // counted.
    EXPECT_NEAR(x0 + x2, 0, 1e-3);
    EXPECT_FALSE(g.GetChild(3)->gameObject().activeSelf());

    auto* loss = CardOf<battleresbox>(2);
    ASSERT_NE(loss, nullptr);
    EXPECT_TRUE(loss->resLabel->applyGradient);
    EXPECT_NEAR(loss->resLabel->gradientBottom.r, 75 / 255.f, 1e-4);
    // The older card leaves the word's own colour alone.
    EXPECT_EQ(loss->resLabel->color.r, wordColour.r);
    // A single slot sits exactly at the centre.
    EXPECT_NEAR(loss->grid->transform().GetChild(0)->localPosition().x, 0, 1e-3);
    // Filling a card switches its grid on, whatever state it was left in.
    loss->grid->SetEnabled(false);
    loss->SetBox(Rec(result(3, 0, 2)));
    EXPECT_TRUE(loss->grid->enabled());
    // Two slots lie half a cell either side of the centre: -57.5 and 57.5, a cell being 115 wide.
    EXPECT_NEAR(loss->grid->transform().GetChild(0)->localPosition().x, -57.5f, 1e-3);
}

TEST_F(OlderListTest, TeamCardWithoutLeaderTableAsksForTheTeam) {
    view->Add({Rec(Team(2, "p2|x|1", 0, {"p2"}))});
    auto* team = CardOf<TeamBattleBox>(1);
    ASSERT_NE(team, nullptr);
    // The team's id is the part of "p2|x|1" before the first bar; the card keeps the full text as
    // its own id.
    EXPECT_EQ(team->teamId, "p2");
    EXPECT_EQ(team->id, "p2|x|1");
    ASSERT_EQ(Waiting("getTeam"), 1);  // the measuring copy asks nothing
    // A success without any members must leave the slots empty, not fail.
    lobby.Reply("getTeam", {{"success", true}});
    EXPECT_TRUE(team->members.empty());
    for (auto& s : team->slots) EXPECT_TRUE(s->id.empty());
}

TEST_F(OlderListTest, TeamTableFillsTheLeaderFirstAndStopsAtTheLastSlot) {
    // The leader p2 is put third among seven members, to show that the card moves it to the front
    // and keeps the others in their order.
    json leader = {{"p3", Member("C")}, {"p4", Member("D")}, {"p2", Member("Lead", 7)}, {"p5", Member("E")},
                   {"p6", Member("F")}, {"p7", Member("G")}, {"p8", Member("H")}};
    view->Add({Rec(Team(2, "p2|x|1", 0, {"p2"}, 0, leader))});
    auto* team = CardOf<TeamBattleBox>(1);
    ASSERT_NE(team, nullptr);
    ASSERT_EQ(team->slots.size(), 5u);
    std::vector<std::string> ids;
    for (auto& s : team->slots) ids.push_back(s->id);
    // Five slots hold the leader and the next four; p7 and p8 find no place and are dropped.
    EXPECT_EQ(ids, (std::vector<std::string>{"p2", "p3", "p4", "p5", "p6"}));
    EXPECT_EQ(team->slots[0]->shipLevel->spriteName, "ship_lv_7");
    EXPECT_EQ(Text(team->slots[0]->nameLabel.get()), "Lead");
    // The record brought its own table, so the lobby is not asked.
    EXPECT_EQ(lobby.Count("getTeam"), 0);

    kh_record::OrderedMap<std::string> two;
    two.emplace("p2", Member("Lead"));
    // A smaller table must also clear the slots it no longer fills, or members who left would stay
    // on the card.
    view->UpdateTeamBattleBox(1, "p2|x|1", two, NOW + 5);
    EXPECT_EQ(team->slots[0]->id, "p2");
    EXPECT_TRUE(team->slots[1]->id.empty());
    EXPECT_TRUE(team->slots[1]->emptyDrop->activeSelf());
}

// This list is made on its own from its template and takes the same records as the chat list.
TEST_F(OlderListTest, RequestListTakesPartRequestsOnly) {
    auto t = engine::Resources::LoadTemplate("OutsiderPrefab/Older/RequestPanelView");
    ASSERT_NE(t, nullptr);
    auto* list = t->Instantiate(&panelGo->transform())->GetComponent<RequestPanelView>();
    ASSERT_NE(list, nullptr);
    // Four records go in, and the chat line and join request are left out.
    list->Add({Rec(Chat(1, "p2", "a")), Rec(Request(2, "p2")), Rec(Ask(3, 0)), Rec(Request(4, "p3"))});
    ASSERT_EQ(list->Count(), 2);
    const float second = list->boxes()[1]->transform().localPosition().y;
    list->Remove(0, 1);
    EXPECT_EQ(list->Count(), 1);
    // The remaining request moves up into the freed place, so its y is larger than before.
    EXPECT_GT(list->boxes()[0]->transform().localPosition().y, second);
    // Only one is left, so the count of 5 is cut at the end of the list.
    list->Remove(0, 5);  // up to the end
    EXPECT_EQ(list->Count(), 0);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->finalLength(), 0);
}

// The amount owned against the maximum, together with the active flag, decides the number, the bar
// and the two marks.
TEST_F(OlderListTest, RequestChoiceSlotFaces) {
    auto t = engine::Resources::LoadTemplate("OutsiderPrefab/Older/ItemRequest");
    ASSERT_NE(t, nullptr);
    auto* row = t->Instantiate(&panelGo->transform())->GetComponent<ItemRequest>();
    ASSERT_NE(row, nullptr);
    struct Case {
        int cur, max;
        bool active;
        const char* num;
        const char* bar;  // empty: not changed
        bool disabled, enhance;
    };
    std::vector<std::pair<int, int>> picked;
    // An empty slot leaves the bar alone, and the active one shows its bare count "3" in yellow.
    // Inactive slots with parts read "4/10" in blue, or "12/10" with the full bar and the enhance
    // mark.
    for (Case c : {Case{0, 10, false, "0/10", "", false, false}, Case{3, 10, true, "3", "ExpYellowFrame", false, false},
                   Case{4, 10, false, "4/10", "ExpBlueFrame", true, false},
                   Case{12, 10, false, "12/10", "ExpInFrame", true, true}}) {
        RequestSlotOp op;
        op.slotCur = c.cur;
        op.slotMax = c.max;
        op.slotActive = c.active;
        op.shipId = 2;
        op.partIndex = 1;
        // Refers to the local list, which outlives every click made here.
        op.action = [&](int s, int p) { picked.emplace_back(s, p); };
        // The same slot is filled four times, so each filling has to reset the marks of the one
        // before.
        row->InitSlots(1, op);
        RequestSlot* s = row->requestSlots[1].get();
        EXPECT_EQ(Text(s->slotNum.get()), c.num);
        if (*c.bar) EXPECT_EQ(s->slotpb->spriteName, c.bar) << c.num;
        EXPECT_EQ(s->slotDisable->activeSelf(), c.disabled) << c.num;
        EXPECT_EQ(s->slotEnhance->activeSelf(), c.enhance) << c.num;
    }
    row->InitSlots(9, RequestSlotOp{});  // no such slot: nothing
    row->requestSlots[1]->Click();
    // Exactly one pick, although four actions were given: a new filling replaces the action. The
    // last slot was marked disabled, and its click still passes ship 2 and part 1 on.
    EXPECT_EQ(picked, (std::vector<std::pair<int, int>>{{2, 1}}));
}

}  // namespace
}  // namespace older_test
