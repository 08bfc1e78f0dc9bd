// The sandbox's fault cues put a real lobby operation on its time-out and
// error roads: a request that is never answered, a connection reset, a
// connection closed without a reply, an error status. In the foreground the
// player is asked to retry and the retry is answered; in the background the
// request is sent once more by itself, then given up with its dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "session/HttpConnection.h"
#include "session/OutsiderIO.h"
#include "ui/TipTools.h"
#include "tests/support/SandboxLobby.h"

namespace {

constexpr const char* kConnectFailed = "Failed to connect to the game server, please try again.";
constexpr int kTimeoutMs = 15'000;

struct LobbySandboxFaults : testing_support::SandboxLobbyTest {
    std::string LastText() const { return TipTools::dialogs.empty() ? "" : TipTools::dialogs.back().text; }
    int Roads(const std::string& road, const std::string& path, size_t from) const {
        int n = 0;
        for (size_t i = from; i < ended.size(); ++i) n += ended[i] == road + " " + path;
        return n;
    }
};

TEST_F(LobbySandboxFaults, HangResetAndCloseEndInTheTimeOutRoadAndErrorsInTheirDialog) {
    auto p = Login("faults");
    ASSERT_TRUE(p);
    current = p;
    // A reset or closed connection, reused or not, is never tried again by
    // the HTTP client itself: one cue fails the one attempt.
    struct Case {
        const char* kind;
        int times;           // requests the cue fails (-1: until cleared)
        bool foreground;
        int timeouts;        // "timeout" roads taken
        const char* dialog;  // the dialog at the end ("" none)
        bool answered;       // the callback ran in the end (after the retry in the foreground)
    } cases[] = {
        {"hang", 1, true, 1, kConnectFailed, true},    {"reset", 1, true, 1, kConnectFailed, true},
        {"close", 1, true, 1, kConnectFailed, true},  {"hang", 1, false, 1, "", true},
        {"hang", 2, false, 2, kConnectFailed, false},  {"reset", 2, false, 2, kConnectFailed, false},
        {"close", 2, false, 2, kConnectFailed, false}, {"500", 1, false, 0, "DATA_ERR", false},
        // Wrong lengths: a reply that promises more than it sends is waited for until its
        // time-out; one that promises less is read short, and the rest is not taken for the
        // next reply.
        {"long", 1, true, 1, kConnectFailed, true},    {"long", 2, false, 2, kConnectFailed, false},
        {"short", 1, false, 0, "DATA_ERR", false},     {"hang", 1, false, 1, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.foreground ? " foreground" : " background") + " x" + std::to_string(c.times));
        TipTools::Reset();
        HttpConnection::Instance().Init();
        ASSERT_TRUE(sandbox->FailNext("listMails", c.kind, c.times));
        const size_t from = ended.size();
        int called = 0, endedWithout = 0;
        OutsiderIO::SendMsg("listMails", [&](auto) { ++called; }, c.foreground, {OutsiderIO::Pack("id", p->id)},
                            [&] { ++endedWithout; });
        // Each attempt that is never answered ends at its time-out, on the clock.
        const bool hangs = std::string(c.kind) == "hang" || std::string(c.kind) == "long";
        for (int t = 0; t < c.timeouts; ++t) {
            if (hangs) {
                PumpUntil([] { return false; }, 0.3);
                EXPECT_EQ(Roads("timeout", "listMails", from), t) << "no time-out before its time";
                extraMs += kTimeoutMs;
            }
            ASSERT_TRUE(PumpUntil([&] { return Roads("timeout", "listMails", from) == t + 1; }));
        }
        if (c.times < 0) sandbox->ClearFaults();
        if (c.foreground) {
            ASSERT_TRUE(PumpUntil([] { return !TipTools::dialogs.empty(); }));
            EXPECT_EQ(LastText(), c.dialog);
            EXPECT_EQ(called + endedWithout, 0) << "the foreground waits on its retry dialog";
            ASSERT_TRUE(TipTools::PressConfirm());  // the retry: the cue is used up, the lobby answers
        }
        ASSERT_TRUE(PumpUntil([&] { return called + endedWithout > 0; }));
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(Roads("timeout", "listMails", from), c.timeouts);
        EXPECT_EQ(called, c.answered ? 1 : 0);
        EXPECT_EQ(endedWithout, c.answered ? 0 : 1);
        EXPECT_EQ(Roads("recv", "listMails", from), c.answered ? 1 : 0);
        if (!c.foreground) EXPECT_EQ(LastText(), c.dialog);
    }
}

// An answer the link delivers twice: the copy lies on the kept connection after the
// first answer, and the next request, on either queue, gets its own reply, not the copy.
TEST_F(LobbySandboxFaults, AnAnswerDeliveredTwiceIsNotTakenForTheNextOne) {
    auto p = Login("twice");
    ASSERT_TRUE(p);
    current = p;
    for (const bool foreground : {false, true}) {
        SCOPED_TRACE(foreground ? "foreground" : "background");
        TipTools::Reset();
        HttpConnection::Instance().Init();
        ASSERT_TRUE(sandbox->FailNext("listMails", "twice"));
        std::vector<nlohmann::ordered_json> got;
        OutsiderIO::SendMsg("listMails", [&](auto r) { got.push_back(r->data); }, foreground,
                            {OutsiderIO::Pack("id", p->id)});
        ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
        for (const char* next : {"listSpans", "getPlayerAccount"}) {
            OutsiderIO::SendMsg(next, [&](auto r) { got.push_back(r->data); }, foreground,
                                {OutsiderIO::Pack("id", p->id)});
        }
        ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
        for (int i = 0; i < 5; ++i) Frame();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_TRUE(got[0].contains("mails"));
        EXPECT_TRUE(got[1].contains("spans")) << got[1].dump();
        EXPECT_FALSE(got[1].contains("mails")) << "the copy was read as the next answer";
        EXPECT_TRUE(got[2].contains("gem")) << got[2].dump();
        EXPECT_FALSE(got[2].contains("mails"));
        EXPECT_TRUE(TipTools::dialogs.empty()) << TipTools::dialogs.back().text;
    }
}

}  // namespace
