#include "game/FlowSeamFill.h"

#include <memory>

#include "lobby/service/ServiceUi.h"
#include "lobby/shop/RewardPop.h"
#include "ui/Dialogs.h"
#include "ui/TipTools.h"

void InstallServiceUi() {
    ServiceUi::showDailog = [](const std::string& title, const std::string& text, bool modal, ServiceUi::Action yes,
                               ServiceUi::Action no, ServiceUi::Action sure, bool singleMode, bool autodis,
                               std::vector<std::string> args) {
        TipTools::ShowDailog(title, text, modal, std::move(yes), std::move(no), std::move(sure), singleMode, autodis,
                             std::move(args));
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
    ServiceUi::loading = [](bool shown) {
        if (shown) TipTools::ShowLoading();
        else TipTools::DisLoading();
    };
    ServiceUi::showBattleReward = [](const BattleRewardShow& r, ServiceUi::Action close) {
        // One reward pop-up at a time; it lives until the next one.
        static std::shared_ptr<RewardPop> shown;
        shown = std::make_shared<RewardPop>();
        shown->parent = r.parent;
        shown->Show(r, std::move(close));
    };
}
