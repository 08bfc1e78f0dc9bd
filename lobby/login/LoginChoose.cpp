/*
 * Offers the login choices and moves on to the login flow once an identity is saved. A guest press
 * creates one here, while a social login delivers one to the callback.
 */
#include "lobby/login/LoginChoose.h"

#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "session/LoginInfo.h"
#include "ui/LocalizedLabel.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"

void LoginChoose::Deserialize(const engine::Fields& f) { f.Read(*this); }

void LoginChoose::Start() {
    auto show = [](const engine::Ref<LocalizedLabel>& label, const char* platform) {
        if (label) label->SetText("{0} Login", {UIServices::Translate(platform)});
    };
    show(guestLabel, "Device");
    show(wechatLabel, "WeChat");
    show(facebookLabel, "Facebook");
    if (tips) tips->SetActive(TextTool::Instance().IsChinese());
}

void LoginChoose::procTouchUp(engine::GameObject* button) {
    if (!button || button->name != GUEST) return;
    LoginInfo::CreateAccount(LoginInfo::GUSET);  // saved at once
    // The road loads the next scene: this screen may be gone afterwards.
    FlowSeam::ToStart();
}

void LoginChoose::SocialLoginCallback(const std::shared_ptr<LoginInfo>& info) {
    Outlog::Debug(std::string("social login ") + (info ? "gave an identity" : "gave nothing"));
    // Closed before the null test, so a failed login does not leave the loading mask over the
    // screen.
    TipTools::CloseMaskLoading();
    if (!info) return;
    // Set before Save, so that the flag is part of the stored identity.
    info->needCreate = true;
    LoginInfo::Save(*info);
    FlowSeam::ToStart();
}
