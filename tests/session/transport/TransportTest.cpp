// The lobby transport's queues, time-outs and failure roads over a scripted
// HTTP client, on a clock the test drives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/FlowSeamFill.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/SecureTools.h"
#include "core/TextTool.h"
#include "engine/Component.h"
#include "engine/Testing.h"
#include "tests/support/ScriptedLobby.h"
#include "session/HttpClient.h"
#include "session/HttpConnection.h"
#include "session/OutsiderIO.h"
#include "ui/TipTools.h"
#include "widgets/All.h"

namespace {

// The root's per-frame pump of the transport.
class PumpEachFrame : public engine::Component {
public:
    // Drives the queues from engine frames, for the tests that advance the engine or the UI
    // instead of calling Pump themselves.
    void Update() override { HttpConnection::Instance().Update(); }
};

using testing_support::Packed;

// Installs the scripted lobby before each test and removes it after. Sent requests stay open in
// client until a test calls Answer, and time-outs move only when a test advances monoMs, so
// nothing here waits for real time.
struct Transport : ::testing::Test, testing_support::ScriptedLobby {
    void SetUp() override { Install(); }
    void TearDown() override { Remove(); }
};

TEST_F(Transport, QueuesKeepOneInFlightAndDropWaitingDuplicates) {
    auto& http = HttpConnection::Instance();
    std::vector<std::string> calls;
    auto cb = [&](const char* tag) {
        // The tag tells apart callbacks that share a path, as "a" and "d" do. It is captured by
        // value because cb returns before the reply comes, while calls outlives them all.
        return [&calls, tag](std::shared_ptr<ResponsePackage> p) { calls.push_back(std::string(tag) + ":" + (p ? p->order : "")); };
    };
    http.Request(true, "first", cb("a"), true, nullptr, {});
    Pump();
    ASSERT_EQ(client->sent.size(), 1u);
    EXPECT_TRUE(http.loadingShown);
    http.Request(true, "same", cb("b"), true, nullptr, {});
    http.Request(true, "same", cb("c"), true, nullptr, {});   // dropped: "same" already waits
    http.Request(true, "first", cb("d"), true, nullptr, {});  // the one in flight does not count
    // The two waiting are "b" and "d". The duplicate check looks at the waiting requests, so
    // "first" may be queued again while its earlier request is still out.
    EXPECT_EQ(http.Waiting(true), 2u);
    Pump();
    // Pumping again sends nothing, since the foreground slot is held until its reply arrives.
    EXPECT_EQ(client->sent.size(), 1u);
    ASSERT_TRUE(client->Answer("first", 200, Packed(R"({"ts":1})")));
    Pump();
    ASSERT_TRUE(client->Answer("same", 200, Packed(R"({"ts":1})")));
    Pump();
    ASSERT_TRUE(client->Answer("first", 200, Packed(R"({"ts":1})")));
    Pump();
    // Replies come in queue order, and the callback of the dropped "c" is not run at all.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:first", "b:same", "d:first"}));
    EXPECT_FALSE(http.loadingShown);
    EXPECT_EQ(client->sent[0].url, "https://lobby.test/api/first");
    EXPECT_EQ(client->sent[0].method, "POST");
    // The version is added to the body even when the request brings no members of its own.
    EXPECT_EQ(client->sent[0].body, R"({"version":"1.2.3"})");
}

TEST_F(Transport, ForegroundTimeOutAsksAndResendsWithRetryLast) {
    auto& http = HttpConnection::Instance();
    int replies = 0;
    http.Request(true, "getMails", [&](auto) { ++replies; }, true, nullptr, {OutsiderIO::Pack("id", "p1")});
    Pump();
    // One millisecond short of the 15 seconds, so no dialog may appear yet.
    monoMs += 14'999;
    Pump();
    EXPECT_TRUE(TipTools::dialogs.empty());
    monoMs += 1;
    Pump();
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
    // The request keeps its slot while the dialog waits for an answer, so the loading indicator
    // stays as well.
    EXPECT_TRUE(http.loadingShown);
    EXPECT_EQ(client->live.size(), 0u);  // the timed-out attempt is gone
    ASSERT_TRUE(TipTools::PressConfirm());
    // Confirming sends the request again at once, without a pump in between.
    ASSERT_EQ(client->sent.size(), 2u);
    // The first members are sent unchanged, and the retry mark comes after the version.
    EXPECT_EQ(client->sent[1].body, R"({"id":"p1","version":"1.2.3","retry":true})");
    ASSERT_TRUE(client->Answer("getMails", 200, Packed(R"({"ts":"9"})")));
    EXPECT_EQ(replies, 1);
}

// A foreground time-out under a dialog that bars every other: its retry
// dialog would be dropped while the request keeps its slot, and the loading
// indicator would then block every touch with nothing to answer.
TEST_F(Transport, ForegroundTimeOutUnderABarringDialogAsksOnceItIsGone) {
    auto& http = HttpConnection::Instance();
    int replies = 0;
    // This dialog keeps others from opening over it, which is the state the time-out then runs
    // into.
    TipTools::ShowDailog("Warning", "Payment failed.", true, nullptr, nullptr, [] {}, true, true);
    http.Request(true, "getMails", [&](auto) { ++replies; }, true, nullptr, {});
    Pump();
    monoMs += 15'000;
    // Several pumps, so that a retry dialog lost or stacked by repeated checks would show up in
    // the count.
    Pump(3);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(LastText(), "Payment failed.");
    EXPECT_EQ(client->sent.size(), 1u);

    ASSERT_TRUE(TipTools::PressConfirm());
    // An answered dialog stays in the list while its closing animation runs, so frames have to
    // pass before the retry dialog can open.
    eng->Run(10);  // the answered dialog scales out and goes
    Pump(3);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);  // asked once, not on every frame
    EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
    EXPECT_TRUE(http.loadingShown);
    ASSERT_TRUE(TipTools::PressConfirm());
    ASSERT_EQ(client->sent.size(), 2u);
    EXPECT_EQ(client->sent[1].body, R"({"version":"1.2.3","retry":true})");
    ASSERT_TRUE(client->Answer("getMails", 200, Packed(R"({"ts":1})")));
    Pump();
    EXPECT_EQ(replies, 1);
    EXPECT_FALSE(http.loadingShown);
}

TEST_F(Transport, BackgroundResendsOnceThenRestartDialog) {
    auto& http = HttpConnection::Instance();
    int errs = 0;
    // A background request has nobody to ask, so its first time-out is handled by sending it again
    // without a word.
    http.Request(true, "login", [](auto) {}, false, [&] { ++errs; }, {});
    Pump();
    monoMs += 15'000;
    Pump();
    ASSERT_EQ(client->sent.size(), 2u);
    EXPECT_EQ(client->sent[1].body, R"({"version":"1.2.3","retry":true})");
    EXPECT_TRUE(TipTools::dialogs.empty());
    monoMs += 15'000;
    Pump();
    // The error callback runs at each time-out, not just at the last, so it has to bear being
    // called twice for one request.
    EXPECT_EQ(errs, 2);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
    EXPECT_TRUE(TipTools::dialogs.back().single);
    // Unlike the foreground road, the slot is already free while the dialog is open. The dialog
    // has a single button, and that one restarts.
    EXPECT_FALSE(http.currentBack);
    TipTools::PressConfirm();
    EXPECT_EQ(restarts, 1);
}

TEST_F(Transport, StatusRoads) {
    // One row per way a request can end. dialog is the text expected on screen, called tells
    // whether the reply callback runs, and slotFree whether the queue moves on to the next
    // request.
    struct Case {
        long status;
        std::string body;
        bool foreground;
        const char* dialog;
        bool called;
        bool slotFree;  // the queue goes on
        HttpResult::Outcome outcome = HttpResult::Outcome::Response;
    } cases[] = {
        {404, "", true, "This function is closed!", false, true},
        {404, "", false, "This function is closed!", false, true},
        {500, "oops", true, "DATA_ERR", false, false},  // foreground waits for the restart
        {500, "oops", false, "DATA_ERR", false, true},
        {503, Packed(R"({"ts":1,"busy":true})"), true, "", true, true},
        {200, "not lzma", true, "DATA_ERR", false, false},
        {200, Packed(R"({"ts":1})").substr(0, 13), false, "DATA_ERR", false, true},  // stream cut off
        // The transfer broke off after the status line (or ran past the size limit): no time-out road.
        {200, Packed(R"({"ts":1})"), true, "DATA_ERR", false, false, HttpResult::Outcome::Failed},
        {200, Packed(R"({"ts":1})"), false, "DATA_ERR", false, true, HttpResult::Outcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.foreground ? " fg" : " bg"));
        TipTools::Reset();
        auto& http = HttpConnection::Instance();
        // Foreground rows such as status 500 leave their slot taken on purpose, so the transport
        // is started afresh or the next row could not send.
        http.Init();
        bool called = false, ended = false;
        http.Request(true, "op", [&](auto) { called = true; }, c.foreground, nullptr, {}, [&] { ended = true; });
        // Probe for the slot: it goes out only if "op" has given its place back.
        http.Request(true, "next", [](auto) {}, c.foreground, nullptr, {});
        Pump();
        // Counted once "op" is out, so any growth afterwards comes from "next". The list of sent
        // requests keeps growing over the rows, hence the comparison and not a fixed number.
        const size_t before = client->sent.size();
        ASSERT_TRUE(client->Answer("op", c.status, c.body, c.outcome));
        Pump();
        EXPECT_EQ(called, c.called);
        // A caller gets either its reply or the end notice and not both, so it can clear its
        // waiting state on one of the two. Status 503 with a readable body counts as a reply.
        EXPECT_EQ(ended, !c.called);  // every end without a reply is told
        EXPECT_EQ(LastText(), c.dialog);
        EXPECT_EQ(client->sent.size() > before, c.slotFree);
    }
}

TEST_F(Transport, DecodedSizeAtTheLimitIsAnError) {
    std::string header(13, '\0');
    header[0] = 0x5d;
    // The LZMA header keeps the dictionary size in bytes 1 to 4, lowest byte first, so a 1 in byte
    // 3 means 1 << 16 = 65536.
    header[3] = 1;  // dictionary 64 KiB
    const int64_t n = SecureTools::LZMA_DECODE_LIMIT;
    // Bytes 5 to 12 hold the decoded size, again lowest byte first; a size of 0x0102 would put
    // 0x02 in byte 5 and 0x01 in byte 6. The header thus claims exactly the limit, without a body
    // of that size being needed.
    for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<char>((n >> (8 * i)) & 0xff);
    bool called = false;
    HttpConnection::Instance().Request(true, "big", [&](auto) { called = true; }, false, nullptr, {});
    Pump();
    ASSERT_TRUE(client->Answer("big", 200, header + "xxxx"));
    EXPECT_FALSE(called);
    EXPECT_EQ(LastText(), "DATA_ERR");
}

TEST_F(Transport, ReplayContentIsPlainTextAndReplyWithoutTsEndsWithoutReply) {
    std::string got;
    // This path's reply is handed over as a JSON string just as it came, with neither the
    // unpacking nor the "ts" check the other replies go through.
    OutsiderIO::SendMsg(false, "getReplayContent", [&](std::shared_ptr<ResponsePackage> p) { got = p->data.get<std::string>(); },
                        true, {});
    bool ended = false, called = false;
    // The reply unpacks and parses but is no valid envelope, so the reply callback is skipped and
    // the end callback runs in its place.
    OutsiderIO::SendMsg("noTs", [&](auto) { called = true; }, false, {}, [&] { ended = true; });
    Pump();
    ASSERT_TRUE(client->Answer("getReplayContent", 200, "QUJD"));
    ASSERT_TRUE(client->Answer("noTs", 200, Packed(R"({"success":true})")));
    EXPECT_EQ(got, "QUJD");
    EXPECT_FALSE(called);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(TipTools::dialogs.empty());  // nothing is shown for it
}

TEST_F(Transport, InitDropsWaitingRequestsAndLateCompletions) {
    auto& http = HttpConnection::Instance();
    int calls = 0;
    http.Request(true, "a", [&](auto) { ++calls; }, true, nullptr, {});
    http.Request(true, "b", [&](auto) { ++calls; }, false, nullptr, {});
    Pump();
    // Waits behind "a" in the foreground queue, while "a" and "b" are both out because the two
    // queues have separate slots. Init thus meets requests in flight and one still waiting.
    http.Request(true, "c", [&](auto) { ++calls; }, true, nullptr, {});
    ASSERT_EQ(client->live.size(), 2u);
    // Copied before Init, which empties the client's own list.
    auto kept = client->live;  // the attempts as the network still holds them
    http.Init();
    EXPECT_EQ(client->live.size(), 0u);  // cancelled on the wire
    EXPECT_EQ(http.Waiting(true), 0u);
    for (auto& [id, x] : kept) {
        HttpResult r;
        r.outcome = HttpResult::Outcome::Response;
        r.status = 200;
        r.body = Packed(R"({"ts":1})");
        // The old completions have to be recognised as belonging to dropped attempts. Otherwise
        // they would run callbacks of screens that the restart has removed.
        x.done(std::move(r));  // a completion that arrives after the restart
    }
    // These pumps would also send "c" if it had survived Init.
    Pump(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(http.currentMain);
    EXPECT_FALSE(http.loadingShown);
}

TEST_F(Transport, ErrorCodeHintComesFirstAndOnlyInTheLobby) {
    std::vector<std::string> seen;
    // Hints and the reply callback write to the same list, so the order in which they happened can
    // be compared. The first argument is added after a bar.
    TextTool::warnTipShow = [&](engine::GameObject*, const std::string& key, const std::vector<std::string>& args) {
        seen.push_back(key + (args.empty() ? "" : "|" + args[0]));
    };
    auto* area = engine::GameObject::Create("LegionMessages");
    struct Case {
        const char* reply;
        bool lobby;
        std::vector<std::string> expect;
    } cases[] = {
        {R"({"ts":1,"errorCode":11,"success":false})", true,
         {"Player failed to kick out, up to {0} players per day.|10", "callback"}},
        {R"({"ts":1,"errorCode":11})", false, {"callback"}},
        {R"({"ts":1,"errorCode":7})", true, {"Legion is full", "callback"}},
        {R"({"ts":1,"errorCode":0})", true, {"callback"}},
        {R"({"ts":1,"errorCode":14})", true, {"callback"}},
        {R"({"ts":1,"errorCode":99})", true, {"callback"}},
        {R"({"ts":1,"errorCode":null})", true, {"callback"}},
        {R"({"ts":1,"errorCode":"12"})", true, {"ROOM_PASSWORD_ERROR", "callback"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        seen.clear();
        // The hint needs an area to appear in. Leaving the function unset stands for being outside
        // the lobby, where the same error code shows nothing.
        TextTool::legionMessageArea = c.lobby ? std::function<engine::Transform*()>([area] { return &area->transform(); })
                                              : nullptr;
        OutsiderIO::SendMsg("kickMember", [&](auto) { seen.push_back("callback"); }, true, {});
        Pump();
        ASSERT_TRUE(client->Answer("kickMember", 200, Packed(c.reply)));
        Pump();
        // The hint comes before the callback, and the callback runs in every row, whether or not
        // the code has a hint. The text "12" works like the number, while 0, 14, 99 and null show
        // nothing.
        EXPECT_EQ(seen, c.expect);
    }
    // The hook refers to the local list, so it must not outlive the test.
    TextTool::warnTipShow = nullptr;
}

}  // namespace

namespace {

// A foreground request through the UI: the indicator's touch blocker takes
// every touch from the first frame, the indicator itself shows after 0.5 s,
// and both go on the first idle frame.
TEST_F(Transport, AForegroundRequestBlocksTouchesThenShowsTheIndicatorThenBothGo) {
    widgets::RegisterWidgetComponents();
    widgets::EventSystem::Reset();
    auto* rootGo = engine::GameObject::Create("UI");
    auto* root = rootGo->AddComponent<widgets::Root>();
    root->scalingStyle = widgets::Scaling::Constrained;
    // At 1280 by 720 the point 640, 360 is the middle of the screen, where the button is placed
    // and the later taps land.
    root->manualWidth = 1280;
    root->manualHeight = 720;
    root->UpdateScale();
    auto* panelGo = engine::GameObject::Create("Panel", &rootGo->transform());
    panelGo->AddComponent<widgets::Panel>();
    auto* button = engine::GameObject::Create("Shop", &panelGo->transform());
    button->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 360}));
    auto* sprite = button->AddComponent<widgets::Sprite>();
    sprite->width = 200;
    sprite->height = 80;
    widgets::AddCollider(button);
    int clicks = 0;
    widgets::EventListener::Get(button)->onClick = [&](engine::GameObject*) { ++clicks; };
    // The UI driver advances frames and knows nothing of the transport, so the pump has to live in
    // the scene.
    engine::GameObject::Create("Main")->AddComponent<PumpEachFrame>();
    widgets::UIDriver ui;
    auto indicatorShown = [] { return widgets::UIDriver::Snapshot().find("sprite=Common/loading") != std::string::npos; };

    // Shows that the button can be hit before anything is sent; without this, the blocked taps
    // below would prove nothing.
    ui.Tap("Shop");
    ASSERT_EQ(clicks, 1);  // the screen answers while nothing waits

    auto& http = HttpConnection::Instance();
    int replies = 0;
    http.Request(true, "getMails", [&](auto) { ++replies; }, true, nullptr, {});
    ui.Frames(1);
    ASSERT_EQ(client->sent.size(), 1u);
    // After one frame something else lies on top of the button, although the indicator is still
    // hidden: blocking and showing are two separate steps.
    EXPECT_NE(ui.ObjectAt({640, 360}), button);
    ui.Tap("Shop");
    EXPECT_EQ(clicks, 1);  // the touch reached nothing
    EXPECT_FALSE(indicatorShown());
    ui.Seconds(0.5);
    EXPECT_TRUE(indicatorShown());
    ui.Tap({640, 360});
    EXPECT_EQ(clicks, 1);

    ASSERT_TRUE(client->Answer("getMails", 200, Packed(R"({"ts":1})")));
    ui.Frames(1);
    EXPECT_EQ(replies, 1);
    EXPECT_FALSE(indicatorShown());
    // The blocker has to go along with the indicator, or the screen would look ready and still
    // swallow touches.
    EXPECT_EQ(ui.ObjectAt({640, 360}), button);
    ui.Tap("Shop");
    EXPECT_EQ(clicks, 2);
    widgets::EventSystem::Reset();
}

// Requests answered within 0.5 s one after the other never show the
// indicator: each send starts its delay again.
TEST_F(Transport, BackToBackQuickForegroundRequestsNeverShowTheIndicator) {
    auto& http = HttpConnection::Instance();
    engine::GameObject::Create("Main")->AddComponent<PumpEachFrame>();
    http.Request(true, "a", nullptr, true, nullptr, {});
    http.Request(true, "b", nullptr, true, nullptr, {});
    http.Request(true, "c", nullptr, true, nullptr, {});
    // Gives -1 when there is no indicator object, a value that matches none of the states compared
    // below.
    auto shown = [] {
        auto* s = TipTools::loading ? TipTools::loading->GetComponent<ShowLoading>() : nullptr;
        return s ? s->state : -1;
    };
    eng->Run(1);
    for (const char* path : {"a", "b", "c"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(shown(), ShowLoading::READY);
        // Nine frames are 0.3 s, so a frame lasts 1/30 s. The three requests together keep the
        // transport busy for about a second, and a delay that did not start again would run out
        // during the second one.
        eng->Run(9);  // 0.3 s
        ASSERT_TRUE(client->Answer(path, 200, Packed(R"({"ts":1})")));
        eng->Run(1);
    }
    EXPECT_EQ(shown(), ShowLoading::DIS);
    // One that takes 2 s shows it from 0.5 s on.
    http.Request(true, "d", nullptr, true, nullptr, {});
    // Thirteen frames are about 0.43 s, just under the delay; the four that follow bring it to
    // about 0.57 s, just over.
    eng->Run(13);
    EXPECT_EQ(shown(), ShowLoading::READY);
    eng->Run(4);
    EXPECT_EQ(shown(), ShowLoading::SHOW);
    eng->Run(40);
    ASSERT_TRUE(client->Answer("d", 200, Packed(R"({"ts":1})")));
    eng->Run(1);
    EXPECT_EQ(shown(), ShowLoading::DIS);
}

}  // namespace

namespace {

TEST_F(Transport, AnIdlePumpReadsNoClockAndARequestOutStillTimesOut) {
    auto& http = HttpConnection::Instance();
    int reads = 0;
    // Counts the reads while still giving the scripted time, so time-outs go on working in the
    // second half of the test.
    GameTime::monotonicMsClock = [this, &reads] {
        ++reads;
        return monoMs;
    };
    Pump(5);
    EXPECT_EQ(reads, 0);  // nothing out: no time-out to check
    http.Request(true, "getMails", [](auto) {}, false, nullptr, {});
    Pump();
    ASSERT_EQ(client->sent.size(), 1u);
    EXPECT_GT(reads, 0);
    monoMs += 15'000;
    Pump();
    EXPECT_EQ(client->sent.size(), 2u);  // the background queue re-sends once by itself
    // Puts back a clock without the counter, because reads goes out of scope here while TearDown
    // has yet to run.
    GameTime::monotonicMsClock = [this] { return monoMs; };
}

}  // namespace
