#pragma once
// The login choice screen: a guest login on this device, or a social login
// (WeChat, Facebook) where the build offers one. Its buttons carry a Btn
// bound to this receiver and are told apart by their object names.
#include <memory>
#include <string>

#include "engine/Object.h"
#include "ui/ButtonInterface.h"

class LocalizedLabel;
struct LoginInfo;

class LoginChoose : public ButtonInterface {
public:
    static constexpr const char* GUEST = "Guest";
    static constexpr const char* WECHAT = "Wechat";
    static constexpr const char* FACEBOOK = "Facebook";

    engine::Ref<LocalizedLabel> guestLabel, wechatLabel, facebookLabel;
    engine::Ref<engine::GameObject> tips;  // shown in Chinese only

    template <class V> void Visit(V& v) {

    
    v("guestLabel", guestLabel); v("wechatLabel", wechatLabel); v("facebookLabel", facebookLabel);

    
    v("tips", tips);

    }

    void Deserialize(const engine::Fields& f) override;
    void Start() override;
    // "Guest": a new device identity, saved, and the login road again. The
    // social buttons have no login behind them on this client: nothing.
    void procTouchUp(engine::GameObject* button) override;
    // The end of a social login; null: it did not give an identity.
    void SocialLoginCallback(const std::shared_ptr<LoginInfo>& info);
};
