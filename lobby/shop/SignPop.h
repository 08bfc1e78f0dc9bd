#pragma once
// The seven-day sign-in: one reward per day of logging in during the event.
// Shows the days with the claimed ones marked and today's highlighted, the
// event's period, and claims today's reward. Opened by the battle page's
// shortcut or, once after a login, by the lobby's entry queue, which it lets
// go on when it goes.
#include <functional>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "session/LobbyMarks.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"
#include "widgets/Grid.h"

struct GetCheckinRewardRes;

class SignPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopSign";
    static constexpr const char* ITEM = "OutsiderPrefab/ItemSign";
    static constexpr const char* DUST_ICON = "top_sailor_chip_logo";
    static constexpr const char* GEM_ICON = "gem_icon";
    static constexpr const char* GOLD_ICON = "gold";
    static constexpr const char* CURRENT_BG_PIC = "sign_btn_yes";
    static constexpr const char* NORMAL_BG_PIC = "sign_btn_no";
    static constexpr const char* SIGN7_BTN_YES = "sign7_btn_yes";
    static constexpr const char* SIGN7_BTN_NO = "sign7_btn_no";
    static constexpr const char* SIGN7_BTN_OK = "sign7_btn_ok";

    // The days and the period are redrawn on the next frame (a claim, the daily reset).
    static inline bool& signRefresh = SignPopMarks::signRefresh;

    engine::Ref<LocalizedLabel> labelTitle, labelTime;
    engine::Ref<engine::GameObject> btnDisable, btnClose, btnGet;
    engine::Ref<widgets::Grid> gridSign;
    bool isShowByLogin = false;

    template <class V> void Visit(V& v) {
        v("labelTitle", labelTitle); v("labelTime", labelTime); v("btnDisable", btnDisable); v("btnClose", btnClose);
        v("btnGet", btnGet); v("gridSign", gridSign);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    std::string GetChildPoolName() override { return "SignPop"; }

    void Show(MasterControlBase* mc, bool isLogin);
    void BackClick() override { Close(); }
    void Close();
    void OnDestroy() override;

    // Made under parent and shown; `gone` runs when it is destroyed. Null when
    // the template cannot be made (`gone` runs at once then).
    static SignPop* Open(engine::Transform* parent, MasterControlBase* mc, bool isLogin, std::function<void()> gone);

    // The icon and the amount a day shows: dust, else diamonds, else gold.
    struct DayShow {
        std::string icon;
        int amount = 0;
    };
    static DayShow Day(int gold, int gem, int dust);

private:
    void InitTableSign();
    void RefreshTableSign();
    void RefreshSignTime();
    void Claim();
    // A claim's reply into the profile: the day it claimed (none: no profile to take it).
    static std::optional<int> TakeClaim(const GetCheckinRewardRes& r);
    // While the pop-up stands: the claimed day's rewards fly to the top bar.
    void Claimed(int day);
    engine::Routine Refresh();
    std::function<void()> gone_;
    bool claiming_ = false;

public:
    bool Claiming() const { return claiming_; }
};

void RegisterSignPop(engine::ComponentRegistry& r);
