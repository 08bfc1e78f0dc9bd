#include "game/FlowSeamFill.h"

#include <memory>

#include "core/FileSystem.h"
#include "core/Outlog.h"
#include "engine/Registry.h"
#include "game/GameMain.h"
#include "game/LoadScene.h"
#include "session/CheckVersion.h"
#include "session/ServiceUi.h"
#include "lobby/shop/RewardPop.h"
#include "ui/Dialogs.h"
#include "ui/TipTools.h"

namespace {
bool storingBeforeTheScenes = false;
}  // namespace

void StoreBeforeTheScenes(const std::function<void()>& store) {
    storingBeforeTheScenes = true;
    if (store) store();
    storingBeforeTheScenes = false;
}

void InstallServiceUi() {
    ServiceUi::showDailog = [](const std::string& title, const std::string& text, bool modal, ServiceUi::Action yes,
                               ServiceUi::Action no, ServiceUi::Action sure, bool singleMode, bool autodis,
                               std::vector<std::string> args) {
        TipTools::ShowDailog(title, text, modal, std::move(yes), std::move(no), std::move(sure), singleMode, autodis,
                             std::move(args));
    };
    ServiceUi::showRestartDailog = [](const std::string& title, const std::string& text, ServiceUi::Action restart,
                                      std::vector<std::string> args) {
        TipTools::ShowRestartDailog(title, text, std::move(restart), std::move(args));
    };
    ServiceUi::showServerDailog = [](const std::string& title, const std::string& text, const std::string& button,
                                     ServiceUi::Action sure) {
        BaseDailog* d = TipTools::CreatDailog();
        if (!d) return;
        d->SetTitle(title, false);
        d->SetDescription(text, false);
        d->SetConfirmBtn(std::move(sure), button);
        d->Show();
    };
    // A data folder that does not take the settings says so once. Met in the boot scene (a
    // folder that never took them), the notice waits for the loading screen, which would
    // close it as it opens.
    FileSystem::onSaveUnwritable = [] {
        auto tell = [] {
            ServiceUi::ShowDailog("Warning", CheckVersion::DATA_FOLDER_ERROR, true, nullptr, nullptr, nullptr, false,
                                  true);
        };
        if (GameMain::Instance || storingBeforeTheScenes) LoadScene::heldNotices.push_back(tell);
        else tell();
    };
    ServiceUi::dialogsBarred = [] { return TipTools::singleDialog() != nullptr; };
    ServiceUi::loading = [](bool shown) {
        if (shown) TipTools::ShowLoading();
        else TipTools::DisLoading();
    };
    // The battle's end shows the reward pop-up also where no lobby registered its components.
    RegisterRewardPop(engine::ComponentRegistry::Instance());
    ServiceUi::showBattleReward = [](const BattleRewardShow& r, ServiceUi::Action close) {
        // Without the pop-up the road after it goes on at once.
        auto shared = std::make_shared<ServiceUi::Action>(std::move(close));
        if (!RewardPop::Open(r, [shared] {
                if (*shared) (*shared)();
            }) && *shared) {
            Outlog::Error("battle reward pop-up could not be made");
            auto action = std::move(*shared);
            *shared = nullptr;
            action();
        }
    };
}
