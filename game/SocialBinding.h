#pragma once
// Binds the game account to a social login account through the lobby, with
// the dialogs for an account already bound, bound to another game account,
// or a game account bound to another social account. The social sign-in is
// the phone's (the host's on the desktop); nothing starts the flow yet.
#include <functional>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "session/LoginInfo.h"
#include "session/Player.h"

struct Social;
struct SocialRes;

class SocialLoginFacade {};
class PlatformType {};

class SocialBinding : public Singleton<SocialBinding> {
public:
    SocialLoginFacade ssdk;
    PlatformType currentPlatform;
    std::function<void(const LoginInfo*)> callback;
    LoginInfo infos;
    std::shared_ptr<Player> tempPd;

    void BindSocial(PlatformType platform);
    void Authorize(PlatformType platform, std::function<void(const LoginInfo*)> cb);
    // Asks the phone's social sign-in; its account, or none, goes to `callback`.
    void GetUserInfo();
    // The social identity found (none: cancelled or failed).
    void GetSocialInfo(const LoginInfo* info);
    void FindSocialCallback(const Social& social);
    void TipChangeAccount(std::shared_ptr<Player> player);
    void ChangeAccount();
    void BindSocailCallback(const SocialRes& res);
    void LoginOrCreate();
    void Cancel();
    void SetPlatform(PlatformType p) { currentPlatform = p; }
    void CancelAutorize(PlatformType p) { currentPlatform = p; }
    void CallBack(const std::string&) {}
    void CheckCloseTip() {}
    std::string GetPlatformString() const { return {}; }
    void print(const std::string& text);

private:
    friend class Singleton<SocialBinding>;
    SocialBinding() = default;
};

class SNSSystem : public Singleton<SNSSystem> {
public:
    void Init(const std::string&) {}
    void Show() {}

private:
    friend class Singleton<SNSSystem>;
    SNSSystem() = default;
};

class ADSystem : public Singleton<ADSystem> {
public:
    void Init() {}

private:
    friend class Singleton<ADSystem>;
    ADSystem() = default;
};
