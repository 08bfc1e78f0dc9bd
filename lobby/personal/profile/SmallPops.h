#pragma once
// The small profile pop-ups of the lobby: the server's system notice, the
// store review prompt, the unsaved-account hint and the credits roll, and the
// component that turns a template's five buttons into community links.
#include <functional>
#include <string>

#include "ui/BasePop.h"
#include "ui/XUIManage.h"

struct SystemNotice;

// What the three entry dialogs share: a first-level pop-up whose close
// action runs once when it goes, whichever way (the lobby's queue flags).
class SmallPop : public BasePop, public BackClickHandler {
public:
    std::function<void()> onClose;
    void Close();
    void BackClick() override { Close(); }
    void OnDestroy() override;

protected:
    void Open(MasterControlBase* mc);
};

class LoginThirdPartyPop : public SmallPop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopLoginTP";
    engine::Ref<engine::GameObject> labelTitle, labelDesc, btnDisable, btnClose, btnFB;
    template <class V> void Visit(V& v) {
        v("labelTitle", labelTitle); v("labelDesc", labelDesc); v("btnDisable", btnDisable);
        v("btnClose", btnClose); v("btnFB", btnFB);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "LoginThirdPartyPop"; }

    // Shows the profile's system notice; its button opens the notice's
    // address (http or https only) and closes.
    void Show(MasterControlBase* mc);
    void Show(MasterControlBase* mc, const SystemNotice& notice);
    static LoginThirdPartyPop* Open(engine::GameObject* parent, MasterControlBase* mc, std::function<void()> onClose = {});

private:
    std::string url_;
};

class EvaluatePop : public SmallPop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopEvaluate";
    engine::Ref<engine::GameObject> btnDisable, btnClose, btnAccept, btnRefuse, labelTitle, labelInfo;
    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("btnAccept", btnAccept);
        v("btnRefuse", btnRefuse); v("labelTitle", labelTitle); v("labelInfo", labelInfo);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "EvaluatePop"; }

    void Show(MasterControlBase* mc);
    // The store page of the running channel; empty where there is none.
    static std::string StorePage();
    // The back key only closes, as "Refuse" does.
    static EvaluatePop* Open(engine::GameObject* parent, MasterControlBase* mc, std::function<void()> onClose = {});
};

class GCenterPop : public SmallPop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopGC";
    engine::Ref<engine::GameObject> btnDisable, btnClose, btnAccept, labelTitle, labelInfo;
    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("btnAccept", btnAccept);
        v("labelTitle", labelTitle); v("labelInfo", labelInfo);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "GCenterPop"; }

    void Show(MasterControlBase* mc);
    static GCenterPop* Open(engine::GameObject* parent, MasterControlBase* mc, std::function<void()> onClose = {});
};

// Rolls the configuration's credits once up the screen, then closes.
class CreditsPop : public BasePop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopCredits";
    static constexpr float SPEED = 80;  // virtual pixels a second
    engine::Ref<engine::GameObject> btnHide, labelInfo, labelEnd;
    template <class V> void Visit(V& v) { v("btnHide", btnHide); v("labelInfo", labelInfo); v("labelEnd", labelEnd); }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "CreditsPop"; }

    void Show();
    void Close();
    static CreditsPop* Open(engine::GameObject* parent);
};

// Placed in a template: its buttons open the game's community pages.
class XUIEnterWebClick : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_facebook, m_twitter, m_instagram, m_discard, m_reddit;
    template <class V> void Visit(V& v) {
        v("m_facebook", m_facebook); v("m_twitter", m_twitter); v("m_instagram", m_instagram);
        v("m_discard", m_discard); v("m_reddit", m_reddit);
    }
    void Deserialize(const engine::Fields& f) override;
    void OnEnable() override;

private:
    bool bound_ = false;
};
