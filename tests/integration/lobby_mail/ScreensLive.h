#pragma once
// The mail and profile screens on their templates against the sandbox lobby:
// a UI root beside the sandbox client, the lobby tables, and a pump that
// runs the screens' frames between the transport's turns.
#include <gtest/gtest.h>

#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "lobby/personal/PersonalRegister.h"
#include "lobby/personal/profile/ChangeNamePop.h"
#include "session/MasterSeam.h"
#include "tests/support/SandboxLobby.h"
#include "ui/Dialogs.h"
#include "ui/ShellRegister.h"
#include "ui/TipTools.h"
#include "widgets/All.h"

namespace testing_support {

struct ScreensLive : SandboxLobbyTest {
    engine::GameObject* panelGo = nullptr;
    widgets::UIDriver ui;
    int restarts = 0;

    void SetUp() override {
        SandboxLobbyTest::SetUp();
        if (HasFatalFailure()) return;
        widgets::RegisterWidgetComponents();
        widgets::EventSystem::Reset();
        auto* rootGo = engine::GameObject::Create("UI");
        auto* root = rootGo->AddComponent<widgets::Root>();
        root->scalingStyle = widgets::Scaling::Constrained;
        root->manualWidth = 1280;
        root->manualHeight = 720;
        root->UpdateScale();
        panelGo = engine::GameObject::Create("Panel", &rootGo->transform());
        panelGo->AddComponent<widgets::Panel>();
        RegisterShellComponents();
        RegisterPersonalComponents(engine::ComponentRegistry::Instance());
        ASSERT_TRUE(ShipOutsideDB::Init());
        ASSERT_TRUE(GameDB::Init());
        ShipDB::Init();
        ShipOutsideDB::shipOutside.InitSpecialData();
        FlowSeam::reStart = [this] { ++restarts; };
    }
    void TearDown() override {
        FlowSeam::reStart = nullptr;
        TextTool::Instance().currentLanguage = "en";
        MasterSeam::Clear();
        widgets::EventSystem::Reset();
        SandboxLobbyTest::TearDown();
    }
    // Frames of the screens between the transport's turns.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        return PumpUntil([&] {
            ui.Frames(1);
            return done();
        }, seconds);
    }
    std::shared_ptr<Player> Enter(const std::string& device) {
        auto p = Login(device);
        if (!p) return p;
        current = p;
        KeelhornFileMgr::Instance().SetPlayerData(p);
        return p;
    }
    bool Rename(const std::string& name, std::function<void()> guide = nullptr) {
        auto* pop = ChangeNamePop::Open(panelGo, nullptr, std::move(guide));
        if (!pop) return false;
        ui.Frames(1);
        pop->labelInput->SetValue(name);
        const size_t from = ended.size();
        pop->BtnConfirmEvent();
        return Pump([&] { return Ended("recv", "rename", from) && !widgets::UIDriver::Find("PopChangeName"); });
    }
};


// The "yes" of the newest two-button dialog; false when none waits.
inline bool PressYes() {
    if (TipTools::dialogs.empty()) return false;
    BaseDailog* box = TipTools::dialogs.back().box.get();
    // As a finger would: only a "yes" the dialog shows can be pressed.
    if (!box || !box->btnRetry || !box->btnRetry->activeInHierarchy()) return false;
    box->procTouchUp(box->btnRetry.get());
    return true;
}

}  // namespace testing_support
