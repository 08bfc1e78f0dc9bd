// The feed cards that fill themselves from their record, on their
// templates: chat bubbles, system lines, team-battle results and legion
// challenges, and the removal every card shares.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/feed/FeedCards.h"
#include "session/HttpConnection.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/ui/ShellFixture.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "ui/ScreenCheck.h"
#include "widgets/BoxCollider.h"

namespace {

// Takes the place of the player card window: OpenView only keeps the id it was given, so a test
// can read which player a click on a card led to.
class Opened : public engine::Component, public ClanWindowInterface {
public:
    std::string id;
    void RefreshView() override {}
    void OpenView(const std::string& i) override { id = i; }
    void ShowIn() override {}
    void ShowOut() override {}
};

// The viewer is player p1 of legion c1, and the expected texts and sides below follow from that.
// The cards reach the player window through the ClanWindowMag made here, so a click ends in
// playerWindow->id.
class FeedCardsTest : public ShellFixture {
protected:
    std::shared_ptr<Player> me = std::make_shared<Player>();
    Opened* playerWindow = nullptr;
    void SetUp() override {
        ShellFixture::SetUp();
        // Make looks up card components on instantiated templates, so the legion's components are
        // registered before a test loads one.
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        me->id = "p1";
        me->clan = "c1";
        PlayerSession::player = me;
        auto* windows = engine::GameObject::Create("Windows", &panelGo->transform());
        auto* mag = windows->AddComponent<ClanWindowMag>();
        playerWindow = engine::GameObject::Create("Card", &windows->transform())->AddComponent<Opened>();
        mag->playerWindow = &playerWindow->gameObject();
        // Worded unlike its key, so a match in the kick test proves that the line went through the
        // language table.
        language["{0} was kicked out of the legion by {1}"] = "{0} kicked by {1}";
        language["You"] = "Me";
    }
    void TearDown() override {
        // The player and the challenge hook are static and would otherwise carry over into the
        // next test.
        PlayerSession::player = nullptr;
        MasterSeam::forwardLegionChallenge = nullptr;
        ShellFixture::TearDown();
        ClanWindowMag::Clear();
    }
    // Builds a card from its template under the panel, fills it from msg and lets it run. The
    // scene owns the card: the returned pointer dangles once the card is destroyed, which happens
    // inside this call if the record is already marked.
    template <class Card>
    Card* Make(const char* tpl, std::shared_ptr<BaseMsg> msg, int* removed = nullptr) {
        auto t = engine::Resources::LoadTemplate(std::string("OutsiderPrefab/") + tpl);
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        auto* c = t->Instantiate(&panelGo->transform())->GetComponent<Card>();
        EXPECT_NE(c, nullptr);
        // The counter is captured as a pointer, so it must outlive the card. With the default
        // null, removals are not counted.
        c->Init(msg, [removed] {
            if (removed) ++*removed;
        });
        // Gives the card its first steps, so callers check it after it has updated and not just
        // after Init.
        ui.Frames(2);
        return c;
    }
    static std::string Text(widgets::Label* l) { return l ? l->processedText() : "<none>"; }
};

TEST_F(FeedCardsTest, OwnAndOtherChatLines) {
    auto own = std::make_shared<ChatMsg>();
    // The same id as the viewer's makes this his own line: the card shows the translated "You",
    // here "Me", in place of the record's name.
    own->id = "p1";
    own->name = "Me myself";
    own->msg = "hello [ff0000]red";
    own->job = 3;
    auto* a = Make<N_ChatBox>("ChatBox", own);
    EXPECT_EQ(Text(a->nameLabel.get()), "Me");
    EXPECT_EQ(a->nameLabel->pivot, widgets::Pivot::Left);
    EXPECT_LT(a->box->transform().localScale().x, 0);           // flipped
    EXPECT_FLOAT_EQ(a->box->transform().localPosition().x, 30);  // shifted right
    EXPECT_EQ(Text(a->msgLabel.get()), "hello [ff0000]red");     // the text as typed
    EXPECT_EQ(Text(a->identityLabel.get()), "Commander");

    auto other = std::make_shared<ChatMsg>();
    other->id = "p2";
    other->name = "[00ff00]Bob";
    other->msg = "hi";
    other->job = 4;
    auto* b = Make<N_ChatBox>("ChatBox", other);
    EXPECT_EQ(Text(b->nameLabel.get()), "[00ff00]Bob");
    EXPECT_EQ(b->nameLabel->pivot, widgets::Pivot::Right);
    // The other player's bubble stands 100 to the left of the viewer's own, which is at 30.
    EXPECT_FLOAT_EQ(b->box->transform().localPosition().x, -70);
    EXPECT_EQ(Text(b->identityLabel.get()), "Regular");
    b->nameLabel->gameObject().GetComponent<widgets::EventTrigger>()->OnClick();
    EXPECT_EQ(playerWindow->id, "p2");
}

TEST_F(FeedCardsTest, SystemLinesNameTheRightPlayersAndKeepTheirBrackets) {
    // In a kick the outer id and name are the officer who acted, and the inner msg holds the
    // member it happened to. The card must take the inner id, or a click would open the officer's
    // window.
    auto kick = std::make_shared<SysMsg>();
    kick->msgType = 3;
    kick->id = "officer";
    kick->name = "Off";
    kick->msg.id = "victim";
    // "[-]" is label markup that closes a colour. Inside a name it has to come out as plain
    // characters.
    kick->msg.name = "V[-]ic";
    auto* k = Make<N_SysBox>("MsgBox", kick);
    EXPECT_EQ(k->id, "victim");
    // The doubled spaces belong to the expected text: the sentence has its own space beside each
    // placeholder, and the card adds another beside the name.
    EXPECT_EQ(Text(k->msgLabel.get()), "V[-]ic  kicked by  Off ");
    k->box->gameObject().GetComponent<widgets::EventTrigger>()->OnClick();
    EXPECT_EQ(playerWindow->id, "victim");

    // A join has a single player, so here the card's id comes from the outer record.
    auto join = std::make_shared<SysMsg>();
    join->msgType = 1;
    join->id = "newbie";
    join->name = "N";
    auto* j = Make<N_SysBox>("MsgBox", join);
    EXPECT_EQ(j->id, "newbie");
    EXPECT_EQ(Text(j->msgLabel.get()), "N  joined the legion");
}

TEST_F(FeedCardsTest, ASystemLineThatWrapsStaysOnItsBackdrop) {
    // Names run to 24 characters: two of them wrap the line.
    struct Case {
        int type;
        std::string actor, member;
    };
    const Case cases[] = {
        {5, "Officer_of_the_long_name", "Member_with_a_longername"},
        {14, "Editor_of_the_legion_inf", ""},
        {1, "N", ""},
    };
    for (const Case& c : cases) {
        auto m = std::make_shared<SysMsg>();
        m->msgType = c.type;
        m->id = "a";
        m->name = c.actor;
        m->msg.id = "m";
        m->msg.name = c.member;
        auto* card = Make<N_SysBox>("MsgBox", m);
        ASSERT_NE(card, nullptr);
        // Measured after wrapping. A label 22 high gives max(44, 22 + 22) = 44, the least height;
        // one 44 high gives 66.
        const int text = card->msgLabel->height;
        SCOPED_TRACE(Text(card->msgLabel.get()));
        // The backdrop holds the text with the template's margin: 44 around one line of 22.
        EXPECT_EQ(card->GetBoxHeight(), std::max(44, text + 22));
        // Where the box has a collider, it must grow with the backdrop, or the lower part of a
        // wrapped line would not react to a touch.
        if (auto* col = card->box->gameObject().GetComponent<widgets::BoxCollider>())
            EXPECT_FLOAT_EQ(col->size.y, static_cast<float>(card->GetBoxHeight()));
    }
}

TEST_F(FeedCardsTest, BattleResultOrdersMvpsFirstAndShowsTheBadge) {
    auto res = std::make_shared<BattleResultMsg>();
    res->msg.result = 1;
    // B is the only one marked MVP and leads despite its 1. The others follow by their last
    // number, highest first: C with 12, then A with 9.
    res->msg.players = {{"a", "A", "DE", false, 9}, {"b", "B", "FR", true, 1}, {"c", "C", "US", false, 12}};
    auto* r = Make<N_Battleresbox>("BattleResBox", res);
    EXPECT_EQ(Text(r->slots[0]->nameLabel.get()), "B");
    EXPECT_EQ(Text(r->slots[1]->nameLabel.get()), "C");
    EXPECT_EQ(Text(r->slots[2]->nameLabel.get()), "A");
    // Three players leave the fourth slot without one, so it is hidden.
    EXPECT_FALSE(r->slots[3]->gameObject().activeSelf());
    EXPECT_TRUE(r->mvpSprite->gameObject().activeSelf());
    EXPECT_EQ(r->mvpSprite->spriteName, "total_mvp_logo");
    EXPECT_EQ(Text(r->resLabel.get()), "VICTORY");
    // The click must follow the sorted order: the second slot opens c, although b is second in the
    // record.
    r->slots[1]->trigger->OnClick();
    EXPECT_EQ(playerWindow->id, "c");

    // The result of SortPlayers is true for a lone marked player, but false when both of two are
    // marked and false for an empty list.
    std::vector<BattleResPlayer> one = {{"x", "X", "", true, 0}}, two = {{"x", "X", "", true, 0}, {"y", "Y", "", true, 3}};
    EXPECT_TRUE(N_Battleresbox::SortPlayers(one));
    EXPECT_FALSE(N_Battleresbox::SortPlayers(two));
    std::vector<BattleResPlayer> none;
    EXPECT_FALSE(N_Battleresbox::SortPlayers(none));
}

TEST_F(FeedCardsTest, ChallengeFacesFromEachSide) {
    struct Case { std::string source; int status, winner; bool ready, battle, result; std::string win, defeat; };
    // The viewer is in c1, and winner counts sides: 2 is the target, 0 nobody. With source c9 and
    // winner 2, c1 is the target and has won; with source c1 the same winner means defeat. A draw
    // is written in the defeat label.
    const Case cases[] = {
        {"c1", 3, 2, false, false, true, "", "DEFEAT"},  // we challenged, team 2 won
        {"c9", 3, 2, false, false, true, "VICTORY", ""},  // we were challenged
        {"c9", 3, 0, false, false, true, "", "DRAW"},
        {"c9", 0, 0, true, false, false, "", ""},
        {"c9", 1, 0, false, true, false, "", ""},
        {"c9", 2, 0, false, false, false, "", ""},  // cancelled: sides only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " " + std::to_string(c.status) + " " + std::to_string(c.winner));
        auto m = std::make_shared<AskLegionMsg>();
        m->msgType = 17;
        m->status = c.status;
        m->winner = c.winner;
        m->msg.sourceId = c.source;
        m->msg.sourceName = "Src";
        // The viewer's legion is put on whichever side the source leaves free, so each case has c1
        // on one side.
        m->msg.targetId = c.source == "c1" ? "c9" : "c1";
        m->msg.targetName = "Tgt";
        auto* card = Make<N_ChallengeBox>("ChallengeBox", m);
        EXPECT_EQ(card->itemReady->gameObject().activeSelf(), c.ready);
        EXPECT_EQ(card->itemBattle->gameObject().activeSelf(), c.battle);
        EXPECT_EQ(card->itemResult->gameObject().activeSelf(), c.result);
        // Both labels are read in every state, also while the result part is hidden, where they
        // must be empty.
        auto* win = card->itemResult->Find("LabelWin")->gameObject().GetComponent<widgets::Label>();
        auto* defeat = card->itemResult->Find("LabelDefeat")->gameObject().GetComponent<widgets::Label>();
        EXPECT_EQ(Text(win), c.win);
        EXPECT_EQ(Text(defeat), c.defeat);
        auto* enemy = card->teamEnemy->Find("LabelTeamName")->gameObject().GetComponent<widgets::Label>();
        // The enemy side names the legion that is not the viewer's, whether it sent the challenge
        // or received it.
        EXPECT_EQ(Text(enemy), c.source == "c1" ? "Tgt" : "Src");
        engine::DestroyImmediate(&card->gameObject());
    }
}

TEST_F(FeedCardsTest, AMarkedRecordRemovesItsCardOnceOnItsFirstStep) {
    auto m = std::make_shared<ChatMsg>();
    // Marked before the card exists, so the removal falls within Make's frames. The returned
    // pointer is therefore not kept, and the further frames show that the callback does not run
    // again.
    m->destory = true;
    int removed = 0;
    Make<N_ChatBox>("ChatBox", m, &removed);
    ui.Frames(3);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(ui.Find("ChatBox"), nullptr);
    EXPECT_TRUE(m->destory);  // the record outlives its card
}

// Adds a stub lobby to the card fixture, so tests can read the requests a card sends and choose
// the reply.
class AskCardsTest : public FeedCardsTest {
protected:
    StubLobby lobby;
    // Bound to a member of lobby, so it has to stay declared after it: members are initialised in
    // the order of declaration.
    std::vector<StubLobby::Sent>& sent = lobby.sent;
    void SetUp() override {
        FeedCardsTest::SetUp();
        lobby.Install();
    }
    void TearDown() override {
        lobby.Remove();
        FeedCardsTest::TearDown();
    }
    void Pump() { lobby.Pump(); }
    // Fills both the applicant and the two legions, so one record serves join requests (type 7)
    // and challenges (type 16). Status 0 is still open, 1 accepted, 3 an applicant already taken.
    std::shared_ptr<AskLegionMsg> Ask(int type, int status) {
        auto a = std::make_shared<AskLegionMsg>();
        a->msgType = type;
        a->status = status;
        a->idx = 12;
        a->id = "app";
        a->name = "App[-]licant";
        a->msg.id = "app";
        a->msg.name = "App[-]licant";
        a->msg.sourceId = "c9";
        a->msg.sourceName = "Raiders";
        a->msg.targetId = "c1";
        a->msg.targetName = "Us";
        return a;
    }
};

TEST_F(AskCardsTest, RightsFollowTheRankAndAFailedAnswerCanBeSentAgain) {
    me->job = 4;  // Regular: may not answer join requests
    auto* card = Make<N_AskBox>("AskBox", Ask(7, 0));
    EXPECT_TRUE(card->confirmBtn->isGrey);
    card->confirmTrigger->OnClick();
    // Pumped before the check, so that a request wrongly sent by the grey button would show up in
    // sent.
    Pump();
    EXPECT_TRUE(sent.empty());
    // The job numbers do not rise with rank: 4 may not answer, while 1 may. The card is not filled
    // again here, so it must read the player's job anew as it runs.
    me->job = 1;  // promoted to Veteran while the card is shown
    ui.Frames(2);
    EXPECT_FALSE(card->confirmBtn->isGrey);
    card->confirmTrigger->OnClick();
    Pump();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "confirmClan");
    EXPECT_EQ(sent[0].params["targetId"], "app");
    EXPECT_EQ(sent[0].params["msgIdx"], 12);
    EXPECT_TRUE(card->confirmBtn->isGrey);
    card->refuseTrigger->OnClick();  // off while the answer is out
    Pump();
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_TRUE(lobby.Reply("confirmClan", {{"success", false}}));
    EXPECT_FALSE(card->confirmBtn->isGrey);  // live again
    card->refuseTrigger->OnClick();
    Pump();
    EXPECT_EQ(sent.size(), 2u);
    // A refusal goes out as a confirm request with clanConfirm false.
    EXPECT_EQ(sent[1].params["clanConfirm"], false);
}

TEST_F(AskCardsTest, ChallengeAsksNeedAViceCommander) {
    // Rank 1 is enough to answer a join request, as the test above shows, but not a challenge,
    // which takes 2.
    me->job = 1;  // Veteran
    language["CHALLENGE_REQUEST_FROM"] = "{0} challenges us";
    auto* card = Make<N_AskBox>("AskBox", Ask(16, 0));
    EXPECT_TRUE(card->confirmBtn->isGrey);
    EXPECT_EQ(Text(card->msgLabel.get()), "Raiders challenges us");
    me->job = 2;  // Vice Commander
    ui.Frames(2);
    EXPECT_FALSE(card->confirmBtn->isGrey);
}

TEST_F(AskCardsTest, AnsweredNotesNameWhoAnsweredAndKeepNamesLiteral) {
    struct Case { int type, status; std::string key; };
    language["{0} Request to join."] = "{0} asks.";
    // The leading space matters: the card puts this sentence straight after the request's own,
    // with nothing between them.
    language["Accepted by {0}"] = " ok by {0}";
    language["CLAN_ALREADY_JOIN"] = " {0} is taken";
    language["CHALLENGE_REQUEST_CONFIRM"] = "{0} says {1}";
    language["Accept"] = "yes";
    auto accepted = Ask(7, 1);
    // In an answered record the outer name is the officer who answered, while msg.name is still
    // the applicant. The note needs both.
    accepted->name = "Off";
    auto* a = Make<N_AskConfirm>("AskConfirmBox", accepted);
    EXPECT_EQ(Text(a->msgLabel.get()), "App[-]licant asks. ok by Off");
    auto* b = Make<N_AskConfirm>("AskConfirmBox", Ask(7, 3));
    EXPECT_EQ(Text(b->msgLabel.get()), "App[-]licant asks. App[-]licant is taken");
    // Seen from the challenging side, the note names the target legion, "Us", and fills {1} with
    // the translated "Accept".
    me->clan = "c9";  // we challenged; they accepted
    auto* c = Make<N_AskConfirm>("AskConfirmBox", Ask(16, 1));
    EXPECT_EQ(Text(c->msgLabel.get()), "Us says yes");
}

// The feed's join cards keep their line inside the card: one or two lines across it, not a
// column of words spilling over the feed.
TEST_F(AskCardsTest, JoinCardsKeepTheirTextOnTheCard) {
    language["{0} Request to join."] = "{0} Request to join.";
    language["Accepted by {0}"] = " Accepted by {0}";
    me->job = 3;
    struct Case { const char* tpl; int status; } cases[] = {{"AskConfirmBox", 1}, {"AskBox", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tpl);
        auto ask = Ask(7, c.status);
        // The open request carries the applicant in both places; the answered one has the officer
        // outside.
        ask->name = c.status ? "Captain Blackwater" : "Captain Greywind";
        ask->msg.name = "Captain Greywind";
        // The status also picks the card type, and the downcasts below rely on the same test.
        N_BaseBox* card = c.status ? static_cast<N_BaseBox*>(Make<N_AskConfirm>(c.tpl, ask)) : Make<N_AskBox>(c.tpl, ask);
        ASSERT_NE(card, nullptr);
        widgets::Label* msg = c.status ? static_cast<N_AskConfirm*>(card)->msgLabel.get() : static_cast<N_AskBox*>(card)->msgLabel.get();
        ASSERT_NE(msg, nullptr);
        EXPECT_NE(Text(msg).find("Captain Greywind Request to join."), std::string::npos);
        EXPECT_LE(msg->printedLines(), 2) << Text(msg);
        // Together with the limit on lines this rules out a narrow label that breaks the sentence
        // word by word.
        EXPECT_GE(msg->width.get(), 300);
        std::string found;
        // The check covers the whole screen, so findings are kept only if their path names this
        // card's template.
        for (const auto& f : CheckGameScreen())
            if (f.path.find(c.tpl) != std::string::npos) found += f.Line() + "\n";
        EXPECT_EQ(found, "");
        // Removed at once, so the next card is checked without this one on the screen.
        engine::DestroyImmediate(&card->gameObject());
    }
}

}  // namespace
