/*
 * The helper functions build JSON texts with dump(), and a test hands them to Open, to Feed or
 * straight to the panel's cache. SetUp resets the shared static state, ties the clock to now and
 * replaces two TextTool hooks, all before Open instantiates the template. From there Frame runs
 * one panel update and then pumps the stub lobby, which is how pushes and cached texts get taken
 * up. Cards and Entries read back the panel's list and the view's boxes. Call Open before any of
 * these, since panel and view are null until then.
 */
#pragma once
// The older legion panel made from its template under the widget root, fed
// by hand through the push socket's queue and the stub lobby, on a fixed
// server clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/older/ChatPanelView.h"
#include "lobby/legion/older/ClanPanel.h"
#include "lobby/legion/older/SocketStream.h"
#include "session/ChatSocket.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ClanWindowMag.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/support/Hooks.h"
#include "tests/ui/ShellFixture.h"

namespace older_test {

using nlohmann::json;
// In seconds, like each ts in the message texts; the clock hook multiplies by 1000 because
// GameTime asks for milliseconds.
constexpr int64_t NOW = 1'800'000'000;

// Feed message texts as the lobby sends them.
inline std::string Chat(int idx, const std::string& from, const std::string& text, int64_t ts = NOW) {
    return json{{"msgType", 0}, {"idx", idx}, {"id", from}, {"name", "N" + from}, {"ts", ts}, {"msg", text}}.dump();
}
inline std::string Sys(int type, int idx, const std::string& who) {
    return json{{"msgType", type}, {"idx", idx}, {"id", who}, {"name", "N" + who}, {"ts", NOW},
                {"msg", {{"id", "p9"}, {"name", "Ned"}, {"job", 0}, {"region", "DE"}}}}
        .dump();
}
inline std::string Request(int idx, const std::string& from, int64_t ts = NOW) {
    return json{{"msgType", 6}, {"idx", idx}, {"id", from}, {"name", "N" + from}, {"ts", ts},
                {"shipId", 0}, {"index", 1}, {"max", 10}}
        .dump();
}
// The answers argument is sent as msgIdx, the idx of the earlier message that this one settles; 0
// names none.
inline std::string Ask(int idx, int status, int answers = 0, int64_t ts = NOW) {
    return json{{"msgType", 7}, {"idx", idx}, {"id", "p7"}, {"name", "Kai"}, {"ts", ts}, {"status", status},
                {"msgIdx", answers}, {"msg", {{"id", "p7"}, {"name", "Kai"}}}}
        .dump();
}
// The sender id is the part of teamId before the first bar, so "p2|x|1" gives "p2". Without a bar,
// find returns npos and substr keeps the whole text, so "p2" stays "p2".
inline std::string Team(int idx, const std::string& teamId, int status, std::vector<std::string> players = {},
                        int answers = 0, json leader = json::object(), int64_t ts = NOW) {
    return json{{"msgType", 8}, {"idx", idx}, {"id", teamId.substr(0, teamId.find('|'))}, {"name", "T"},
                {"ts", ts}, {"teamId", teamId}, {"status", status}, {"msgIdx", answers},
                {"msg", {{"players", players}}}, {"leader", leader}}
        .dump();
}
inline std::string Result(int idx, const std::string& teamId) {
    return json{{"msgType", 9}, {"idx", idx}, {"id", "p2"}, {"name", "N"}, {"ts", NOW}, {"teamId", teamId},
                {"msg", {{"players", json::array()}, {"result", 1}}}}
        .dump();
}
// Returns JSON text, so inside a team table the member is a string holding JSON, not a nested
// object.
inline std::string Member(const std::string& name, int level = 3) {
    return json{{"name", name}, {"shipId", 0}, {"level", level}, {"arena", 2}, {"idx", 0}, {"region", "DE"},
                {"active", json::array()}}
        .dump();
}

class OlderPanelFixture : public ShellFixture {
protected:
    std::shared_ptr<Player> me = std::make_shared<Player>();
    engine::Ref<engine::GameObject> page;
    ClanPanel* panel = nullptr;
    ChatPanelView* view = nullptr;
    StubLobby lobby;
    Hooks hooks;
    // The clock hook reads this field on each call, so a test ages its cards by adding seconds to
    // it.
    int64_t now = NOW;
    std::vector<std::string> hints;
    engine::GameObject* area = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        GameConfig::ResetDefaults();
        GameTime::timeDif = 0;
        hooks.Set(GameTime::utcMsClock, [this] { return now * 1000; });
        ChatSocket::ResetForTests();
        SocketStream::ResetForTests();
        ChatSocket::Init("ws://127.0.0.1:1/socket.io/");  // never reached: the events come in by hand
        ClanPanel::Clear();
        me->id = "p1";
        me->name = "Ann";
        me->clan = "c1";
        me->clanName = "Reef";
        me->job = 4;  // Regular
        PlayerSession::player = me;
        lobby.Install();
        area = engine::GameObject::Create("Area", &panelGo->transform());
        engine::GameObject::Create(TextTool::WARN_TIP, &area->transform());
        engine::GameObject::Create("ClanWindows", &panelGo->transform())->AddComponent<ClanWindowMag>();
        // This hook and the next one capture the fixture, so TearDown must set both to null before
        // the fixture is gone.
        TextTool::legionMessageArea = [this] { return &area->transform(); };
        TextTool::warnTipShow = [this](engine::GameObject*, const std::string& key, const std::vector<std::string>&) {
            hints.push_back(key);
        };
    }
    void TearDown() override {
        // The page goes first, while the lobby, the player and the sockets it works with are still
        // in place.
        if (page) engine::DestroyImmediate(page.get());
        ClanPanel::Clear();
        TextTool::legionMessageArea = nullptr;
        TextTool::warnTipShow = nullptr;
        lobby.Remove();
        PlayerSession::player = nullptr;
        SocketStream::ResetForTests();
        ChatSocket::ResetForTests();
        ShellFixture::TearDown();
    }
    // The panel made and started; its first feed fetch answered with `texts`.
    void Open(const std::vector<std::string>& texts) {
        // A failed ASSERT leaves only Open, not the calling test, so panel or view may still be
        // null when the test goes on.
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/Older/ClanPanel");
        ASSERT_NE(t, nullptr);
        page = t->Instantiate(&panelGo->transform());
        panel = page->GetComponent<ClanPanel>();
        ASSERT_NE(panel, nullptr);
        view = panel->chatPanelView.get();
        ASSERT_NE(view, nullptr);
        panel->Init(nullptr);
        ui.Seconds(0.5);
        // A player without a clan has no chat fetch to answer, so the texts are ignored in that
        // case.
        if (!me->clan.empty()) Feed(texts, texts.empty() ? 0 : 1);
        Frame();
    }
    // The idx is the feed position reported by the server. An empty list with an idx below the
    // panel's msgIdx makes the panel rebuild.
    void Feed(const std::vector<std::string>& texts, int idx) {
        lobby.Reply("getChatMsg", {{"success", true}, {"messages", texts}, {"idx", idx}});
    }
    // One rendered frame of the panel (and the frames of the widgets).
    void Frame() {
        panel->Update();
        lobby.Pump();
    }
    // Reads the panel's data while Entries reads the boxes drawn from it; comparing the two shows
    // that they are in step.
    std::vector<int> Cards() const {
        std::vector<int> out;
        for (const auto& m : panel->chatMsgList) out.push_back(m->idx);
        return out;
    }
    std::vector<int> Entries() const {
        std::vector<int> out;
        for (const auto& e : view->boxes()) out.push_back(e->baseMsg->idx);
        return out;
    }
    bool Hinted(const std::string& key) const { return std::find(hints.begin(), hints.end(), key) != hints.end(); }
    // The members of the newest request of a path.
    json Sent(const std::string& path) {
        // Searches from the newest request backwards and also finds those already answered. When
        // none matches, the failure is recorded and a null value returned.
        lobby.Pump();
        for (auto it = lobby.sent.rbegin(); it != lobby.sent.rend(); ++it)
            if (it->path == path) return it->params;
        ADD_FAILURE() << "no " << path;
        return json();
    }
    // The waiting requests of a path.
    int Waiting(const std::string& path) {
        lobby.Pump();
        int n = 0;
        // A request counts while its done member tests true, so answered ones drop out here
        // although Sent still finds them.
        for (const auto& s : lobby.sent) n += s.path == path && s.done;
        return n;
    }
};

}  // namespace older_test
