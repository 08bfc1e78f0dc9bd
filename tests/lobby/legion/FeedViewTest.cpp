// The legion chat view on its template, fed from the chat data: the fill
// ten cards a step, the card kind of every record, the header, the chat
// line, the team-battle button and the scroll spring.
#include <gtest/gtest.h>

#include <deque>

#include <cmath>
#include <functional>

#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "lobby/legion/feed/FeedCards.h"
#include "lobby/legion/feed/N_ChatPanelView.h"
#include "session/HttpConnection.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/ui/ShellFixture.h"
#include "ui/ScreenCheck.h"
#include "widgets/Driver.h"
#include "widgets/EventSystem.h"
#include "widgets/Snapshot.h"
#include "widgets/Sprite.h"
#include "widgets/SpringPosition.h"

namespace {

using nlohmann::json;

class FeedViewTest : public ShellFixture {
protected:
    std::shared_ptr<Player> me = std::make_shared<Player>();
    N_ChatPanelView* view = nullptr;
    StubLobby lobby;
    std::vector<std::string> flow;
    bool inRoom = false;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        me->id = "p1";
        me->clan = "c1";
        PlayerSession::player = me;
        lobby.Install();
        FlowSeam::checkInRoom = [this] { return inRoom; };
        FlowSeam::joinTeam = [this](const std::string& t) { flow.push_back("join " + t); };
        FlowSeam::leaveTeam = [this](const std::string& t) { flow.push_back("leave " + t); };
        MasterSeam::showSelctShipPop = [this](MasterSeam::Action go, bool host) {
            flow.push_back(host ? "gate host" : "gate");
            go();
        };
        ChatMsgData::DestroyInstance();
        ChatMsgData& d = ChatMsgData::Instance();
        d.player = me;
        d.donatInit = d.teamBattleInit = true;
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/ChatPanelView");
        ASSERT_NE(t, nullptr);
        view = t->Instantiate(&panelGo->transform())->GetComponent<N_ChatPanelView>();
        ASSERT_NE(view, nullptr);
        ui.Frames(1);
        view->InitView(nullptr);
    }
    void TearDown() override {
        ChatMsgData::DestroyInstance();
        FlowSeam::checkInRoom = nullptr;
        FlowSeam::joinTeam = nullptr;
        FlowSeam::leaveTeam = nullptr;
        MasterSeam::showSelctShipPop = nullptr;
        lobby.Remove();
        PlayerSession::player = nullptr;
        ShellFixture::TearDown();
    }
    void Feed(const std::vector<json>& msgs) {
        std::vector<std::string> texts;
        for (const auto& m : msgs) texts.push_back(m.dump());
        ChatMsgData::Instance().ParseBatch(texts, 0);
    }
    static json Chat(int idx, const std::string& who = "p2") {
        return {{"msgType", 0}, {"idx", idx}, {"id", who}, {"name", "N" + std::to_string(idx)}, {"msg", "m"}};
    }
    // An open team's card (type 8) led by `who`.
    static json TeamCard(int idx, const std::string& who, const std::string& name) {
        json leader = {{who, json{{"name", name}, {"idx", 0}, {"arena", 1}, {"region", "DE"}}.dump()}};
        return {{"msgType", 8}, {"idx", idx}, {"id", who}, {"teamId", who + "|s|3"}, {"status", 0},
                {"ts", GameTime::getTime()}, {"leader", leader}};
    }
    // A feed of twenty lines, read at its bottom.
    void OpenLongFeed() {
        std::vector<json> msgs;
        for (int i = 1; i <= 20; ++i) msgs.push_back(Chat(i));
        Feed(msgs);
        for (int i = 0; i < 4 && !view->hasInit; ++i) view->Refresh();
        view->Refresh();
        ui.Frames(2);
    }
    int Cards() const { return view->table->transform().childCount() - 1; }  // the mask is first
    void Pump() { lobby.Pump(); }
};

TEST_F(FeedViewTest, FillTakesTenAStepAndEndsWhenNothingWaits) {
    std::vector<json> msgs;
    for (int i = 1; i <= 25; ++i) msgs.push_back(Chat(i));
    Feed(msgs);
    EXPECT_EQ(view->table->transform().GetChild(0)->gameObject().name, "tablemask");
    std::vector<int> after;
    for (int step = 0; step < 3; ++step) {
        view->Refresh();
        after.push_back(Cards());
    }
    EXPECT_EQ(after, (std::vector<int>{10, 20, 25}));
    EXPECT_TRUE(view->hasInit);
    EXPECT_TRUE(view->chatBtn->gameObject().activeSelf());
    // Steady: one record a step.
    Feed({Chat(26), Chat(27)});
    view->Refresh();
    EXPECT_EQ(Cards(), 26);
}

TEST_F(FeedViewTest, EmptyFeedEndsTheFillAtOnceButNotBeforeTheDataIsLoaded) {
    ChatMsgData::Instance().donatInit = false;
    view->Refresh();
    EXPECT_FALSE(view->hasInit);
    ChatMsgData::Instance().donatInit = true;
    view->Refresh();
    EXPECT_TRUE(view->hasInit);
    EXPECT_EQ(Cards(), 0);
}

TEST_F(FeedViewTest, CardKindOfEveryRecord) {
    struct Case { json m; const char* name; };
    auto ask = [](int type, int status, const std::string& source) {
        return json{{"msgType", type}, {"idx", 1}, {"status", status}, {"msg", {{"sourceId", source}}}};
    };
    const Case cases[] = {
        {Chat(1), "chatBox"},
        {{{"msgType", 3}, {"idx", 1}, {"msg", {{"id", "x"}}}}, "msgBox"},
        {{{"msgType", 14}, {"idx", 1}}, "msgBox"},
        {{{"msgType", 9}, {"idx", 1}}, "battlerResBox"},
        {{{"msgType", 8}, {"idx", 1}, {"teamId", "a|b|c"}}, "teambattleBox"},
        {ask(17, 0, "c9"), "challengeBox"},
        {ask(16, 3, "c9"), ""},
        {ask(16, 4, "c9"), ""},
        {{{"msgType", 12}, {"idx", 1}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m.dump());
        auto rec = DecodeFeedMsg(nlohmann::ordered_json::parse(c.m.dump()));
        std::string name;
        if (rec)
            if (auto k = view->KindOf(*rec)) name = k->name;
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(FeedViewTest, RenameRecordUpdatesHeaderAndTheLegionName) {
    view->Refresh();
    ClanInfo c;
    c.name = "[b]Alpha";
    c.region = "DE";
    c.score = 1200;
    view->UpdateClan(c);
    EXPECT_TRUE(ui.TextVisible("[b]Alpha"));
    EXPECT_TRUE(ui.TextVisible("1200"));
    Feed({{{"msgType", 14}, {"idx", 5}, {"id", "p2"}, {"name", "Ed"}, {"msg", {{"name", "Beta"}, {"region", "FR"}}}}});
    view->Refresh();
    EXPECT_EQ(me->clanName, "Beta");
    EXPECT_EQ(view->clanIcon->spriteName, "FR");
}

// Online counts that piled up while the page was closed: the newest is shown
// at once, not each older one in turn.
TEST_F(FeedViewTest, TheHeaderShowsTheNewestOnlineCountOfThoseWaiting) {
    view->Refresh();  // the empty feed is filled
    ASSERT_TRUE(view->hasInit);
    std::deque<std::string> counts = {"5", "9", "2"};
    MasterSeam::takeOnlineCount = [&counts]() -> std::optional<std::string> {
        if (counts.empty()) return std::nullopt;
        std::string n = counts.front();
        counts.pop_front();
        return n;
    };
    view->Refresh();
    MasterSeam::takeOnlineCount = nullptr;
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(N_ChatPanelView::onlineMemNum, "2");
    EXPECT_EQ(view->clanOnline->text(), "[FEE483]2[-]");
}

TEST_F(FeedViewTest, ChatLineIsFilteredAndAnEmptyOneIsNotSent) {
    view->Refresh();
    view->chatBtn->SetValue("   ");
    view->SendChatMsg();
    view->chatBtn->SetValue("hi [ff0000]there");
    view->SendChatMsg();
    Pump();
    ASSERT_EQ(lobby.sent.size(), 1u);
    EXPECT_EQ(lobby.sent[0].path, "newChatMsg");
    EXPECT_EQ(lobby.sent[0].params["chatMsg"], "hi there");
    EXPECT_EQ(view->chatBtn->value(), "");
}

TEST_F(FeedViewTest, AChatLineLosesControlsAndStopsAtTheChatLimit) {
    view->Refresh();
    EXPECT_EQ(view->chatBtn->characterLimit, 40);
    view->chatBtn->SetValue(std::string("\x1b" "all") + '\0' + " \xe2\x80\xae" "hands\x07\x7f" + std::string(10000, 'z'));
    view->SendChatMsg();
    Pump();
    ASSERT_EQ(lobby.Count("newChatMsg"), 1);
    EXPECT_EQ(lobby.sent.back().params["chatMsg"], "all hands" + std::string(31, 'z'));
}

TEST_F(FeedViewTest, TheKeyboardsReturnKeySendsTheChatLineOnceAndLeavingItSendsNothing) {
    Feed({Chat(1)});
    for (int step = 0; step < 2; ++step) view->Refresh();
    ASSERT_TRUE(view->chatBtn->gameObject().activeInHierarchy());
    const std::string line = view->chatBtn->transform().path();
    // Typed and left by a tap elsewhere: the line stays in the input, unsent.
    ASSERT_TRUE(ui.Tap(line));
    ASSERT_TRUE(view->chatBtn->isSelected());
    view->chatBtn->Insert("ahoy");
    ASSERT_TRUE(ui.Tap(engine::Vector2{5, 5}));
    Pump();
    EXPECT_FALSE(view->chatBtn->isSelected());
    EXPECT_EQ(lobby.Count("newChatMsg"), 0);
    EXPECT_EQ(view->chatBtn->value(), "ahoy");
    // The return key sends it, empties the input and leaves it; another press elsewhere sends nothing more.
    ASSERT_TRUE(ui.Tap(line));
    ui.Key(engine::KeyCode::Return);
    ASSERT_TRUE(ui.Tap(engine::Vector2{5, 5}));
    ui.Key(engine::KeyCode::Return);
    Pump();
    ASSERT_EQ(lobby.Count("newChatMsg"), 1);
    EXPECT_EQ(lobby.sent.back().params["chatMsg"], "ahoy");
    EXPECT_EQ(view->chatBtn->value(), "");
    EXPECT_FALSE(view->chatBtn->isSelected());
}

TEST_F(FeedViewTest, FocusOnTheChatLineShowsTheNewestAndABuildBindsItOnce) {
    // A rebuild replaces the view's focus binding; the request button's lists start empty.
    view->requestTrigger->onPress.push_back([] {});
    view->InitView(nullptr);
    EXPECT_EQ(view->chatBtn->onSelect.size(), 1u);
    EXPECT_TRUE(view->requestTrigger->onPress.empty());
    std::vector<json> msgs;
    for (int i = 1; i <= 12; ++i) msgs.push_back(Chat(i));
    Feed(msgs);
    for (int step = 0; step < 3; ++step) view->Refresh();
    ASSERT_EQ(Cards(), 12);
    auto* scroll = &view->scrollView->gameObject();
    EXPECT_EQ(scroll->GetComponent<widgets::SpringPosition>(), nullptr);
    view->chatBtn->OnSelect(true);
    auto* spring = scroll->GetComponent<widgets::SpringPosition>();
    ASSERT_NE(spring, nullptr);
    engine::Transform* last = view->GetLastBox();
    const float h = static_cast<float>(last->gameObject().GetComponent<N_BaseBox>()->GetBoxHeight());
    EXPECT_FLOAT_EQ(spring->target.y, std::abs(last->localPosition().y) - (0.5f * view->scrollOffset - h));
    // Leaving the line moves nothing.
    spring->target = {0, 0, 0};
    view->chatBtn->OnSelect(false);
    EXPECT_EQ(spring->target.y, 0.f);
}

TEST_F(FeedViewTest, TeamButtonInARoomOnlyHintsAFailedCreationClearsTheTeam) {
    view->Refresh();
    inRoom = true;
    view->procTouchUp(view->teamMatchBtn.get());
    EXPECT_TRUE(flow.empty());
    inRoom = false;
    view->procTouchUp(view->teamMatchBtn.get());
    EXPECT_EQ(flow, (std::vector<std::string>{"gate host", "join readyTeam"}));
    Pump();
    ASSERT_EQ(lobby.Count("createTeam"), 1);
    ASSERT_TRUE(lobby.Reply("createTeam", {{"success", true}, {"teamId", "p1|s|3"}}));
    EXPECT_EQ(flow.back(), "join p1|s|3");
    // A refusal clears the team id the button set.
    flow.clear();
    view->procTouchUp(view->teamMatchBtn.get());
    ASSERT_TRUE(lobby.Reply("createTeam", {{"success", false}}));
    EXPECT_EQ(flow.back(), "leave ");
}

// The feed as a player reads it: every card's text on screen, whole, the
// newest at the bottom; bubbles as tall as their text; a pushed line shows;
// a drag scrolls back to the oldest.
namespace {
using Seen = widgets::UIDriver::Seen;
Seen SeenOf(const widgets::Widget* w) { return widgets::UIDriver::SeenOf(w); }
widgets::Label* TextOf(engine::Transform* card) {
    if (auto* c = card->gameObject().GetComponent<N_ChatBox>()) return c->msgLabel.get();
    if (auto* s = card->gameObject().GetComponent<N_SysBox>()) return s->msgLabel.get();
    return nullptr;
}
}  // namespace

TEST_F(FeedViewTest, APlayerReadsEveryCardOfTheFeedAndScrollsIt) {
    language["{0} joined the legion"] = "{0} joined the legion";
    std::string tall;
    for (int i = 1; i <= 21; ++i) tall += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
    const std::string wrapped = "a long line that has to wrap inside its bubble because no bubble is that wide";
    auto chat = [](int idx, const std::string& who, const std::string& text) {
        return json{{"msgType", 0}, {"idx", idx}, {"id", who}, {"name", "N" + std::to_string(idx)}, {"msg", text}, {"job", 0}};
    };
    Feed({chat(1, "p3", tall), chat(2, "p1", wrapped), {{"msgType", 1}, {"idx", 3}, {"id", "p4"}, {"name", "Ann"}},
          chat(4, "p2", "ahoy"), chat(5, "p2", "fair winds"), chat(6, "p1", "aye")});
    for (int i = 0; i < 3 && !view->hasInit; ++i) view->Refresh();
    ASSERT_TRUE(view->hasInit);
    view->Refresh();
    ui.Frames(2);
    ASSERT_EQ(Cards(), 6);
    engine::Transform& table = view->table->transform();
    auto card = [&](int i) { return table.GetChild(i + 1); };  // the mask is first

    // Bubbles follow their text: 21 lines, a wrapped line, one line.
    auto* tallBox = card(0)->gameObject().GetComponent<N_ChatBox>();
    auto* wrapBox = card(1)->gameObject().GetComponent<N_ChatBox>();
    auto* shortBox = card(3)->gameObject().GetComponent<N_ChatBox>();
    EXPECT_EQ(tallBox->box->height, 21 * 22 + 36);
    const int wrapLines = wrapBox->msgLabel->printedLines();
    EXPECT_GE(wrapLines, 3);
    EXPECT_EQ(wrapBox->box->height, wrapLines * 22 + 36);
    for (const std::string& line : wrapBox->msgLabel->printedText())
        EXPECT_LE(static_cast<int>(line.size()) * 11, wrapBox->msgLabel->width) << line;
    EXPECT_EQ(shortBox->box->height, 60);  // the template's

    // At the bottom: the newest five cards read whole, in order, the newest lowest.
    const std::vector<std::string> expect = {wrapped, "joined the legion", "ahoy", "fair winds", "aye"};
    float lastY = 1e9f;
    for (int i = 1; i <= 5; ++i) {
        widgets::Label* text = TextOf(card(i));
        EXPECT_EQ(SeenOf(text), Seen::Whole) << "card " << i << "\n" << widgets::Snapshot();
        EXPECT_NE(text->processedText().find(expect[i - 1]), std::string::npos) << text->processedText();
        const float y = card(i)->position().y;
        EXPECT_LT(y, lastY);
        lastY = y;
    }
    EXPECT_EQ(SeenOf(TextOf(card(0))), Seen::Part);  // the oldest runs past the top
    // The name beside a bubble is readable too.
    EXPECT_EQ(SeenOf(card(4)->gameObject().GetComponent<N_ChatBox>()->nameLabel.get()), Seen::Whole);

    // A line pushed live comes in at the bottom, whole.
    Feed({chat(7, "p2", "a new line")});
    view->Refresh();
    ui.Frames(2);
    ASSERT_EQ(Cards(), 7);
    EXPECT_EQ(SeenOf(TextOf(card(6))), Seen::Whole)
        << view->scrollView->transform().localPosition().y << " " << card(6)->localPosition().y << " " << card(5)->localPosition().y << " " << view->scrollOffset;
    EXPECT_EQ(SeenOf(TextOf(card(5))), Seen::Whole);

    // Dragging the feed down brings the oldest message into view, all 21 lines.
    ASSERT_TRUE(ui.Drag("FeedArea", {0, -1500}, 10));
    ui.Seconds(1.5);
    EXPECT_EQ(SeenOf(TextOf(card(0))), Seen::Whole) << widgets::Snapshot();
    EXPECT_EQ(SeenOf(TextOf(card(6))), Seen::None);
}

// Scrolled back from the newest, the feed shows its "Scroll Down" hint in
// the list's lower edge, over the cards that pass under it (their texts and
// touches), and a tap on it takes the feed back to the newest.
TEST_F(FeedViewTest, TheScrollDownHintStandsOverTheCardsItLiesOn) {
    std::vector<json> lines;  // chat lines and the system's, whose cards answer a tap
    for (int i = 1; i <= 30; ++i)
        lines.push_back(i % 3 ? Chat(i, i % 2 ? "p2" : "p1") : json{{"msgType", 1}, {"idx", i}, {"id", "p4"}, {"name", "Ann"}});
    Feed(lines);
    for (int i = 0; i < 5 && !view->hasInit; ++i) view->Refresh();
    ASSERT_TRUE(view->hasInit);
    view->Refresh();
    ui.Frames(2);
    ASSERT_TRUE(ui.Drag("FeedArea", {0, -700}, 10));
    ui.Seconds(1.5);
    view->Refresh();
    ui.Frames(2);
    ASSERT_EQ(widgets::UIDriver::SeenOf(view->scrollDownHint.get()), widgets::UIDriver::Seen::Whole) << widgets::Snapshot();
    // Every card passes under it as a finger pulls the feed up a little at a time.
    std::string found;
    const auto from = widgets::UIDriver::ScreenPointOf("FeedArea");
    ASSERT_TRUE(from);
    ui.Press(*from);
    for (int dy = 6; dy <= 240 && found.empty(); dy += 6) {
        ui.MoveTo({from->x, from->y + static_cast<float>(dy)});
        view->Refresh();
        ui.Frames(1);
        for (const auto& f : CheckGameScreen())
            if (f.Line().find("ScrollDown") != std::string::npos) found += f.Line() + "\n";
    }
    ui.Release();
    EXPECT_EQ(found, "") << widgets::Snapshot();
    ui.Seconds(1.5);
    view->Refresh();
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("ScrollDown"));
    ui.Seconds(1.5);
    view->Refresh();
    ui.Frames(2);
    EXPECT_TRUE(view->ScrollIsBottom());
}

// Three lines come while the player reads far back up; pulled back down,
// the feed comes to rest short of its end: the newest line lies under its
// lower edge, so the "Scroll Down" hint shows (and a tap on it reaches it).
TEST_F(FeedViewTest, AFeedRestingShortOfItsNewestLineShowsTheHint) {
    std::vector<json> msgs;
    for (int i = 1; i <= 3; ++i) msgs.push_back({{"msgType", 1}, {"idx", i}, {"id", "p4"}, {"name", "Ann"}});
    msgs.push_back({{"msgType", 0}, {"idx", 4}, {"id", "p2"}, {"name", "N"}, {"msg", std::string(300, 'w')}});
    for (int i = 5; i <= 30; ++i) msgs.push_back(Chat(i));
    Feed(msgs);
    for (int i = 0; i < 5 && !view->hasInit; ++i) view->Refresh();
    view->Refresh();
    ui.Frames(2);
    const auto from = widgets::UIDriver::ScreenPointOf("FeedArea");
    ASSERT_TRUE(from);
    int frame = 0;
    auto step = [&] {
        if (frame == 20) Feed({Chat(31)});
        if (frame == 25) Feed({Chat(32)});
        if (frame == 30) Feed({Chat(33)});
        ++frame;
        view->Refresh();
        ui.Frames(3);
    };
    auto pull = [&](float by) {
        ui.Press(*from);
        for (int d = 1; d <= 20; ++d) {
            ui.MoveTo({from->x, from->y + by / 20.f * d});
            step();
        }
        ui.Release();
    };
    for (int k = 0; k < 2; ++k) {
        pull(-400);
        for (int w = 0; w < 10; ++w) step();
    }
    pull(900);
    for (int w = 0; w < 60; ++w) step();
    ASSERT_EQ(Cards(), 33);
    widgets::Label* newest = TextOf(view->GetLastBox());
    ASSERT_NE(SeenOf(newest), Seen::Whole) << "the glide reached the end; the case needs a shorter pull";
    EXPECT_FALSE(view->ScrollIsBottom());
    EXPECT_EQ(SeenOf(view->scrollDownHint.get()), Seen::Whole) << widgets::Snapshot();
    ASSERT_TRUE(ui.Tap("ScrollDown"));
    ui.Seconds(1.5);
    view->Refresh();
    ui.Frames(2);
    EXPECT_EQ(SeenOf(newest), Seen::Whole) << widgets::Snapshot();
}

// A feed shorter than its area rests at its top: going to the newest (the
// chat line's focus, the hint's tap), a new line and a drag leave it there.
TEST_F(FeedViewTest, AShortFeedStaysAtItsTop) {
    Feed({Chat(1), Chat(2, "p1")});
    for (int i = 0; i < 3 && !view->hasInit; ++i) view->Refresh();
    view->Refresh();
    ui.Frames(2);
    ASSERT_EQ(Cards(), 2);
    const engine::GameObject* first = &view->table->transform().GetChild(1)->gameObject();
    auto screenY = [&] { return widgets::UIDriver::ScreenPointOf(first).value_or(engine::Vector2{}).y; };
    const float top = screenY();
    const struct {
        const char* what;
        std::function<void()> act;
    } moves[] = {
        {"the chat line's focus", [&] { view->chatBtn->OnSelect(true); }},
        {"a tap on the hint", [&] { view->procTouchUp(&view->scrollDownHint->gameObject()); }},
        {"a new line", [&] {
             static int idx = 3;
             Feed({Chat(idx++, "p1")});
             view->Refresh();
         }},
        {"a drag", [&] { ASSERT_TRUE(ui.Drag("FeedArea", {0, 80}, 10)); }},
    };
    for (const auto& m : moves) {
        m.act();
        ui.Seconds(2);
        view->Refresh();
        ui.Frames(2);
        EXPECT_NEAR(screenY(), top, 1.0f) << m.what << "\n" << widgets::Snapshot();
    }
}

// The own team's card comes in while the move to the newest that its
// creation started still runs: the move ends at that card, shown whole.
TEST_F(FeedViewTest, ATeamMadeWhileTheFeedMovesToTheNewestShowsItsCardWhole) {
    OpenLongFeed();
    view->procTouchUp(view->teamMatchBtn.get());
    ASSERT_EQ(flow, (std::vector<std::string>{"gate host", "join readyTeam"}));
    ui.Frames(3);
    Feed({TeamCard(21, "p1", "Me")});
    view->Refresh();
    ASSERT_NE(view->GetSelfTeamBattleBorder(), nullptr);
    ui.Seconds(2.5);
    view->Refresh();
    ui.Frames(2);
    engine::Transform* card = view->GetSelfTeamBattleBorder();
    ASSERT_EQ(card, view->GetLastBox());
    EXPECT_EQ(SeenOf(card->Find("Bg")->gameObject().GetComponent<widgets::Sprite>()), Seen::Whole)
        << widgets::Snapshot();
}

// Read at the bottom, a member's lines and then the member's team card
// come in: the feed follows them, the card is shown whole and no hint asks
// to scroll down (a team card is taller than a line and hangs from its middle).
TEST_F(FeedViewTest, AMembersTeamCardComesIntoViewAtTheBottom) {
    OpenLongFeed();
    Feed({Chat(21), Chat(22), TeamCard(23, "p6", "Six")});
    for (int i = 0; i < 4; ++i) {
        view->Refresh();
        ui.Frames(2);
    }
    engine::Transform* card = view->GetLastBox();
    ASSERT_EQ(card->gameObject().name, "teambattleBox");
    EXPECT_TRUE(view->ScrollIsBottom());
    EXPECT_EQ(SeenOf(card->Find("Bg")->gameObject().GetComponent<widgets::Sprite>()), Seen::Whole)
        << widgets::Snapshot();
    EXPECT_EQ(SeenOf(view->scrollDownHint.get()), Seen::None);
}

TEST(FeedSpring, AlwaysMoves) {
    EXPECT_EQ(N_ChatPanelView::SpringStrength(9), 5.f);
    EXPECT_EQ(N_ChatPanelView::SpringStrength(10), 5.f);
    EXPECT_EQ(N_ChatPanelView::SpringStrength(19), 5.f);
    EXPECT_EQ(N_ChatPanelView::SpringStrength(20), 10.f);
}

}  // namespace
