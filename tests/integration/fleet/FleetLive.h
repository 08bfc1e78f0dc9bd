#pragma once
// The ship page on the authored lobby scene against the sandbox lobby: a
// player logged in through the sandbox, given goods by the world's grant,
// and the lobby opened on that profile; frames of the screens run between
// the transport's turns.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "battle/view/ViewComponents.h"
#include "core/CrewDB.h"
#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "lobby/fleet/ShipPanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/LobbyRootRegister.h"
#include "lobby/root/MasterControl.h"
#include "session/HttpConnection.h"
#include "session/PlayerSession.h"
#include "widgets/EventTrigger.h"
#include "widgets/Sprite.h"
#include "tests/integration/lobby_mail/ScreensLive.h"

namespace testing_support {

// Pumps the lobby transport every frame, as the flow's root does.
class FleetTransportPump : public engine::Component {
public:
    void Update() override { HttpConnection::Instance().Update(); }
};

struct FleetLive : ScreensLive {
    using json = nlohmann::json;
    std::string device;

    void SetUp() override {
        ScreensLive::SetUp();
        if (HasFatalFailure()) return;
        engine::ComponentRegistry& reg = engine::ComponentRegistry::Instance();
        RegisterLobbyRootComponents(reg);
        if (!reg.Has("OutsideScene")) RegisterBattleViewComponents(reg);
        if (!reg.Has("FleetTransportPump")) reg.Add<FleetTransportPump>("FleetTransportPump");
        ASSERT_TRUE(CrewDB::Init());
        ShipPanelMarks::hasMenuOrder = CrewModuleMarks::hasOrder = -1;
        device = "fleet-" + std::to_string(reinterpret_cast<uintptr_t>(this));
    }
    void TearDown() override {
        PlayerSession::Clear();
        ShipPanelMarks::hasMenuOrder = CrewModuleMarks::hasOrder = -1;
        ScreensLive::TearDown();
    }
    // A new player given `goods` (the world's grant), then logged in again on that profile.
    std::shared_ptr<Player> Seasoned(json goods) {
        auto first = Login(device);
        if (!first) return first;
        goods["id"] = first->id;
        EXPECT_TRUE(sandbox->World("grant", goods).value("success", false)) << goods.dump();
        return Enter(device);
    }
    // The lobby scene on the current profile, on its battle page.
    void LoadLobby() {
        ASSERT_TRUE(current);
        PlayerSession::SetProfile(current);
        ASSERT_TRUE(engine::SceneManager::LoadScene("NewOutside"));
        engine::GameObject::Create("FleetTransportPump")->AddComponent<FleetTransportPump>();
        ASSERT_TRUE(Pump([] { return MasterControl::current != nullptr; }, 5));
        Run(1.2);
    }
    // The lobby scene on the current profile, on the ship page's menu `menu`.
    void OpenShips(int menu = ShipPanel::MENU_SHIP_INDEX) {
        LoadLobby();
        if (HasFatalFailure()) return;
        DismissSignIn();
        ShipPanelMarks::hasMenuOrder = menu;
        MasterControl::current->bottomMenu->ForwardMenu(MasterControl::SHIP_PANEL);
        Run(0.8);
        // A loaded machine runs fewer frames in that time: the page may still be on its way.
        ASSERT_TRUE(Page() || Pump([] { return Page() != nullptr; }, 5)) << widgets::UIDriver::Snapshot();
    }
    // A returning player's lobby may open with the sign-in pop-up: closed when it is there.
    void DismissSignIn() {
        if (widgets::UIDriver::Find("PopSign/SpriteBg/BtnClose")) ui.Tap("PopSign/SpriteBg/BtnClose");
    }
    // Frames for `seconds` of wall time, the transport turning between them.
    void Run(double seconds) { Pump([] { return false; }, seconds); }
    static ShipPanel* Page() {
        return MasterControl::current ? dynamic_cast<ShipPanel*>(MasterControl::current->activeMP.get()) : nullptr;
    }
    void Back() {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    }
    static std::string Text(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
        return l ? l->processedText() : "<none>";
    }
    static std::string SpriteOf(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* sp = go ? go->GetComponent<widgets::Sprite>() : nullptr;
        return sp ? sp->spriteName : "<none>";
    }
    // The shipped daily quest that counts `column`, or -1.
    static int QuestAt(const std::string& column) {
        const auto& quests = ShipOutsideDB::shipOutside.dailyTask;
        for (size_t i = 0; i < quests.size(); ++i)
            if (quests[i].data.column == column) return static_cast<int>(i);
        return -1;
    }
    // The top bar shows the profile's gold and diamonds (once its count has run).
    bool TopBarAgrees() {
        return Pump([&] {
            return Text("MenuGold/LabelNum") == GameConfig::ConvertNumberToSpecialFormat(current->gold) &&
                   Text("MenuGem/LabelNum") == GameConfig::ConvertNumberToSpecialFormat(current->gem);
        }, 5);
    }
    // A lobby operation sent as the player past the screens (another device of the same account).
    json Ask(const std::string& path, json body) {
        body["id"] = current->id;
        json out;
        bool done = false;
        HttpConnection::Instance().Send(path, body, false, [&](const json& r) {
            out = r;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }, 5)) << path;
        return out;
    }
    static void Press(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        ASSERT_TRUE(go) << path << "\n" << widgets::UIDriver::Snapshot();
        for (auto& a : widgets::EventTrigger::Get(go)->onPress) a();
    }
    static void Click(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        ASSERT_TRUE(go) << path << "\n" << widgets::UIDriver::Snapshot();
        for (auto& a : widgets::EventTrigger::Get(go)->onClick) a();
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(Pump([&] { return widgets::UIDriver::Find(path) != nullptr; }, 3))
            << path << "\n" << widgets::UIDriver::Snapshot();
        ASSERT_TRUE(ui.Tap(path)) << path;
        ui.Frames(1);
    }
    // A request of `path` answered since entry `from` of `ended`, then a moment for its screens.
    bool Settled(const std::string& path, size_t from) {
        const bool answered = Pump([&] { return Ended("recv", path, from); }, 8);
        Run(0.8);
        return answered;
    }
    // The world's own copy of the player.
    json WorldPlayer() { return sandbox->Control("world/player?id=" + current->id, json::object(), "GET"); }
};

}  // namespace testing_support
