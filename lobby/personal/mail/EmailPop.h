#pragma once
// The lobby's mail window: five tabs over the system notices and stored
// mails, the profile's rewards, the purchase records, a gift-code field and
// the blocked senders. From a gift mail the player opens the sender's card
// or reports the mail as junk (the sender is blocked and the sender's gift
// mails go). Other players' names and texts are shown as typed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/LobbyMarks.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

struct LegionNotice;
namespace widgets { class InputField; }

class EmailPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopEmail";
    static constexpr int BTN_EMAIL = 0, BTN_AC = 1, BTN_NOTICE = 2, BTN_GIFT = 3, BTN_BLACKLIST = 4;
    static constexpr const char* MENU_NORMAL = "shop_menu_n";
    static constexpr const char* MENU_PRESS = "shop_menu_p";
    static constexpr const char* LOADING_LINE = "OutsiderPrefab/ItemLoadingLine";
    static inline bool& hasGiftMail = EmailPopMarks::hasGiftMail;

    engine::Ref<engine::GameObject> btnDisable, btnClose, labelTitle, gridMenu, widgetScroll, tableItem, itemGift;
    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("labelTitle", labelTitle); v("gridMenu", gridMenu);
        v("widgetScroll", widgetScroll); v("tableItem", tableItem); v("itemGift", itemGift);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "EmailPop"; }

    int nowMenuIndex = 0;

    void Show(MasterControlBase* mc);
    void SetNowSelect(int tab);
    void BackClick() override;
    void Update() override;

    // Inbox rows are made a page at a time: the first page when the tab opens,
    // the next whenever the last row comes within a view's height of the
    // bottom, so a long mailbox opens as fast as a short one.
    static constexpr size_t INBOX_PAGE = 30;
    // Stored mails not yet shown as rows.
    size_t InboxWaiting() const { return inbox_.size() - inboxNext_; }

    // Opens a player's card; empty: the legion window stack's "Player" window.
    static inline std::function<void(const std::string& playerId)> openPlayerCard;

    // The goods name of a delayed purchase from its product key; empty when
    // the key names nothing this client knows.
    static std::string GetDelayGoodsName(const std::string& key);

    static EmailPop* Open(engine::GameObject* parent, MasterControlBase* mc);

private:
    void ShowNotices();
    void ShowMails();
    void ShowMoreMails();
    bool InboxEndInSight() const;
    bool ListHeld() const;
    // The list rests at its start: its first row's top is in sight.
    bool ListAtStart() const;
    void ShowRewards();
    void ShowPurchases();
    void ShowBlackList();
    void BuildBlackList(const std::vector<std::string>& spans);
    void RefreshMarks();
    void ReportJunk(const std::string& senderId);
    void RedeemGiftCode();
    void AddMail(const LegionNotice& n);
    void SenderRow(engine::GameObject* item, const LegionNotice& n);
    void LegionRow(engine::GameObject* item, const LegionNotice& n);
    engine::GameObject* Item(const std::string& path, const std::string& name);
    int items_ = 0;
    // The stored mails newest first, shown from inboxNext_ on; Show hands its
    // just-read list to the first inbox fill.
    std::vector<std::string> inbox_;
    size_t inboxNext_ = 0;
    std::optional<std::vector<std::string>> opened_;
    // The sync counts the shown tab was made at.
    uint64_t inboxSeen_ = 0, paymentSeen_ = 0;
};
