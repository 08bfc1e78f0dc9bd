/*
 * Sets up a page whose views a test drives by hand, with the player profile, the stub lobby and
 * the window stack already in place. Setup installs the profile and the lobby before the page is
 * made, so views can use both from the start. Teardown destroys the page first and only then takes
 * them away. Views are fetched by object name, and the latest request is read back from the stub.
 */
#pragma once
// The legion tab's page template made under the widget root, without the
// tab's own start: its views are driven directly, against the stub lobby,
// with a profile and the legion window stack.
#include <gtest/gtest.h>

#include <memory>

#include "core/TextTool.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ClanWindowMag.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/ui/ShellFixture.h"

class LegionPageFixture : public ShellFixture {
protected:
    // Shared with the session, so a test's change to it is seen at once by the views.
    std::shared_ptr<Player> me = std::make_shared<Player>();
    engine::Ref<engine::GameObject> page;
    ClanWindowMag* mag = nullptr;
    engine::GameObject* area = nullptr;
    StubLobby lobby;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        me->id = "p1";
        me->score = 3200;
        me->region = "DE";
        me->gem = 500;
        PlayerSession::player = me;
        lobby.Install();
        mag = engine::GameObject::Create("ClanWindows", &panelGo->transform())->AddComponent<ClanWindowMag>();
        // Stand-in windows: the stack records what was opened.
        mag->clanWindow = engine::GameObject::Create("Clan", &mag->transform());
        mag->clanWindow->AddComponent<MessageWindowView>();
        mag->playerWindow = engine::GameObject::Create("Player", &mag->transform());
        mag->playerWindow->AddComponent<MessageWindowView>();
        // The legion screens' warning line.
        area = engine::GameObject::Create("Area", &panelGo->transform());
        engine::GameObject::Create(TextTool::WARN_TIP, &area->transform());
        // Captures the fixture, so teardown must clear it before the fixture is gone.
        TextTool::legionMessageArea = [this] { return &area->transform(); };
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/N_ContainerClan");
        ASSERT_NE(t, nullptr);
        page = t->Instantiate(&panelGo->transform());
    }
    void TearDown() override {
        if (page) engine::DestroyImmediate(page.get());
        // Cleared for tests that set it; setup does not.
        MasterSeam::openRegionChoice = nullptr;
        TextTool::legionMessageArea = nullptr;
        lobby.Remove();
        PlayerSession::player = nullptr;
        ShellFixture::TearDown();
    }
    template <class T> T* View(const char* name) {
        engine::Transform* v = page->transform().FindDeep(name);
        return v ? v->gameObject().GetComponent<T>() : nullptr;
    }
    // Needs at least one request sent: the last element of an empty list must not be read.
    const StubLobby::Sent& Last() {
        lobby.Pump();
        return lobby.sent.back();
    }
};
