/*
 * Builds the mail window: tabs that fill one shared item table, plus a gift code panel and a
 * loading line in holders of their own. Show ages the stored mails, binds the buttons and opens
 * the inbox. SetNowSelect clears and refills the window, and a claimed reward, a junk report and
 * newly filed mail all come back through it. Update adds inbox pages as the player scrolls and
 * notices new mail by comparing counters. Server replies come later, so the callbacks that touch
 * the window hold a Ref and test it first.
 */
#include "lobby/personal/mail/EmailPop.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "widgets/Label.h"
#include "lobby/personal/PersonalText.h"
#include "lobby/personal/PersonalUi.h"
#include "lobby/personal/mail/MailStore.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "platform/host/HostOpener.h"
#include "ui/ClanWindowMag.h"
#include "ui/OutsiderValue.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/Grid.h"
#include "widgets/InputField.h"
#include "widgets/ScrollView.h"

using namespace personal;

namespace {
// In the order of gridMenu's children. The same index goes to SetNowSelect, so moving an entry
// here alone would put a tab's text over another tab's content.
const char* const TAB_KEYS[] = {"Inbox", "Rewards", "Purchases", "GIFT_CODE", "BLACK_LIST"};

// A reward field that is not an array gives no slots. A slot's position in this list is the number
// sent to the lobby when it is claimed, so the order must stay that of the profile.
std::vector<RewardSlot> Rewards(const Player& p) {
    std::vector<RewardSlot> out;
    if (p.reward.is_array()) kh_record::ReadRecord(p.reward, out);
    return out;
}

// One reward of a purchase's chest.
widgets::Label* LabelAt(engine::GameObject* root, std::string_view path) { return Comp<widgets::Label>(root, path); }
}  // namespace

void EmailPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Gives null when the template makes no window; otherwise Show has already run, so the caller gets
// a filled one.
EmailPop* EmailPop::Open(engine::GameObject* parent, MasterControlBase* mc) {
    auto* pop = MakePop<EmailPop>(TEMPLATE, parent);
    if (pop) pop->Show(mc);
    return pop;
}

// The tests run one after another and a later match replaces an earlier name. A key that matches
// none, or is not found in its table, gives an empty name.
std::string EmailPop::GetDelayGoodsName(const std::string& key) {
    const ShipOutside& t = ShipOutsideDB::shipOutside;
    std::string name;
    if (key.find("new") != std::string::npos) {
        if (const OfferOne* o = t.shop.buyOffer.collectOffer.Get(key))
            name = UIServices::Format(UIServices::Translate("Value Pack {0}"), {o->pack});
    }
    if (key.find("chest") != std::string::npos) {
        name.clear();
        // The chest's index follows the first five characters; no digits, or
        // an index outside the chest names, names nothing.
        const std::string digits = key.size() > 5 ? key.substr(5) : std::string();
        // At most four digits, so std::stoi sees no more than 9999 and cannot overflow. "chest12"
        // gives index 12; "chest", "chest1a" and "chest12345" give no name.
        const bool number = !digits.empty() && digits.size() <= 4 &&
                            std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
        if (number) {
            const size_t i = static_cast<size_t>(std::stoi(digits));
            if (i < t.chestNames.size()) name = UIServices::Translate(t.chestNames[i]);
        }
    }
    if (key.find("diamonds") != std::string::npos) {
        name.clear();
        if (const OfferOne* o = t.shop.buyGem.Get(key)) name = UIServices::Translate(o->name);
    }
    return name;
}

// Sets the fixed texts and the bindings once per window. The inbox is chosen near the end because
// it uses the mails loaded just before.
void EmailPop::Show(MasterControlBase* mc) {
    SetMasterControl(mc, 1);
    SetText(labelTitle.get(), "Message");
    for (int i = 0; i < 5; ++i) {
        // A menu with fewer children than tabs gives null here, so GetChild is not asked for an
        // index past the last one.
        engine::GameObject* tab = gridMenu ? (i < gridMenu->transform().childCount()
                                                  ? &gridMenu->transform().GetChild(i)->gameObject()
                                                  : nullptr)
                                           : nullptr;
        SetText(Child(tab, "LabelBN"), TAB_KEYS[i]);
        // The binding keeps a Ref, not a bare pointer, and tests it before it uses the window.
        engine::Ref<EmailPop> self(this);
        BindPress(tab, [self, i] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->SetNowSelect(i);
        });
    }
    SetText(Child(Child(itemGift.get(), "BtnConfirm"), "LabelBN"), "GIFT_EXCHANGE");
    if (auto* in = Comp<widgets::InputField>(itemGift.get(), "SpriteUN")) {
        in->defaultText = UIServices::Translate("GIFT_INPUT_TIPS");
        // The code is sent as typed, so it shows as typed: no colour codes read in it.
        if (in->label) in->label->supportEncoding = false;
    }

    auto& store = KeelhornFileMgr::Instance();
    // The aged list and the inbox's mark in one write of the save file.
    KeelhornFileMgr::Batch batch;
    std::vector<std::string> mails = store.LoadEmail();
    // The file is written only when something was old enough to drop.
    if (mail_store::DropOld(mails, GameTime::getTime()) > 0) store.SaveEmail(mails);
    // Hands the list already read to ShowMails, which SetNowSelect reaches further down, so
    // opening the window does not load the mails twice.
    opened_ = std::move(mails);

    engine::Ref<EmailPop> self(this);
    auto close = [self] {
        if (self) self->BackClick();
    };
    BindPress(btnDisable.get(), close);
    Bind(btnClose.get(), close);
    Bind(Child(itemGift.get(), "BtnConfirm"), [self] {
        if (self) self->RedeemGiftCode();
    });
    SetNowSelect(BTN_EMAIL);
    PopAnimation();
}

// The running number keeps names apart within one filling: Notice0, Notice1, Mail2. An item that
// could not be made takes no number, so items_ is also the count of items made, which
// ShowMoreMails relies on.
engine::GameObject* EmailPop::Item(const std::string& path, const std::string& name) {
    engine::GameObject* item = Make(path, tableItem.get());
    if (item) item->name = name + std::to_string(items_++);
    return item;
}

// The one way to change or refresh a tab. Both holders are emptied and the numbering and the inbox
// paging start again, so choosing the open tab once more rebuilds it from the stored data.
void EmailPop::SetNowSelect(int tab) {
    for (int i = 0; gridMenu && i < gridMenu->transform().childCount(); ++i)
        SetSprite(&gridMenu->transform().GetChild(i)->gameObject(), i == tab ? MENU_PRESS : MENU_NORMAL);
    ClearChildren(widgetScroll.get());
    ClearChildren(tableItem.get());
    items_ = 0;
    // Noted before the lists are read, so Update does not take what is about to be shown for new,
    // but does see whatever is filed afterwards.
    inboxSeen_ = EmailPopMarks::inboxFiled;
    paymentSeen_ = EmailPopMarks::paymentFiled;
    inbox_.clear();
    inboxNext_ = 0;
    auto& store = KeelhornFileMgr::Instance();
    SetActive(itemGift.get(), tab == BTN_GIFT);
    nowMenuIndex = tab;
    // The gift panel has no list, so the marks, the layout and the scroll position are left alone.
    if (tab == BTN_GIFT) return;
    switch (tab) {
    case BTN_EMAIL:
        ShowNotices();
        ShowMails();
        // The mails are on show now, so the stored sign of unread mail goes out.
        store.SaveHasEmail(false);
        break;
    case BTN_AC: ShowRewards(); break;
    case BTN_NOTICE:
        ShowPurchases();
        // Must come before RefreshMarks, which reads this flag back; otherwise the open tab would
        // keep its mark.
        store.SaveHasPayment(false);
        break;
    // Leaves early because the rows come with the lobby's reply; BuildBlackList does its own
    // layout and scroll reset.
    case BTN_BLACKLIST: ShowBlackList(); return;
    default: break;
    }
    RefreshMarks();
    Layout(tableItem.get());
    if (auto* sv = tableItem ? tableItem->GetComponentInParent<widgets::ScrollView>() : nullptr) sv->ResetPosition();
}

// The rewards' mark follows the profile's list and goes out when that is empty. The purchases'
// mark follows a flag in the save file, which opening that tab clears.
void EmailPop::RefreshMarks() {
    if (!gridMenu) return;
    auto p = PlayerSession::player;
    // Only the rewards' and the purchases' tabs carry a mark; the others' stay hidden.
    const bool rewards = p && !Rewards(*p).empty();
    const bool payment = KeelhornFileMgr::Instance().LoadHasPayment();
    for (int i = 0; i < gridMenu->transform().childCount(); ++i)
        SetActive(Child(&gridMenu->transform().GetChild(i)->gameObject(), "SpriteMark"),
                  (i == BTN_AC && rewards) || (i == BTN_NOTICE && payment));
}

// Runs before ShowMails, so notices stand above the mails in the same table.
void EmailPop::ShowNotices() {
    for (const NoticeContent& n : KeelhornFileMgr::Instance().LoadNoticeContents()) {
        engine::GameObject* item = Item("OutsiderPrefab/ItemEN", "Notice");
        if (!item) continue;
        SetPlain(Child(item, "LabelTitle"), n.title);
        SetPlain(Child(item, "LabelContent"), n.content);
        engine::GameObject* b = Child(item, "BtnURL");
        // A server-given address opens only as a web page.
        SetActive(b, HostOpener::IsWebLink(n.url));
        SetPlain(Child(b, "LabelBN"), n.urlTitle);
        // Copied because the button outlives the loop's list that n refers to.
        const std::string url = n.url;
        Bind(b, [url] { HostOpener::OpenUrl(url); });
    }
}

// The last argument of ShowNC is true when the sender's legion has no id or no name, so a
// half-filled legion counts as none. The legion label's markup is turned off first, so the name
// shows as typed.
void EmailPop::SenderRow(engine::GameObject* item, const LegionNotice& n) {
    SetSprite(Child(item, "SpriteRegion"), n.region);
    engine::GameObject* nc = Child(item, "ItemNC");
    SetPlain(Child(nc, "LabelName"), n.name);
    if (auto* legion = LabelAt(nc, "LabelClan")) legion->supportEncoding = false;
    ShowNC(LabelAt(nc, "LabelClan"), LabelAt(nc, "LabelName"), n.clanName, n.clan.empty() || n.clanName.empty());
}

// For mails that speak for the legion and not for a person: the name is emptied and the legion's
// label moves to the row's origin, as it has the row to itself.
void EmailPop::LegionRow(engine::GameObject* item, const LegionNotice& n) {
    SetSprite(Child(item, "SpriteRegion"), n.region);
    engine::GameObject* nc = Child(item, "ItemNC");
    SetPlain(Child(nc, "LabelName"), "");
    SetPlain(Child(nc, "LabelClan"), n.clanName);
    if (engine::GameObject* c = Child(nc, "LabelClan")) c->transform().SetLocalPosition({0, 0, 0});
}

// One item per mail, chosen by msgType. A type not listed here adds nothing, and ShowMoreMails
// then goes on to the next record without counting it towards the page.
void EmailPop::AddMail(const LegionNotice& n) {
    const std::string age = OutsiderValue::TimeFormat(n.ts);
    auto plainItem = [&](const char* title, const char* content, const std::vector<std::string>& args, bool sender) {
        engine::GameObject* item = Item("OutsiderPrefab/ItemEM", "Mail");
        if (!item) return;
        SetText(Child(item, "LabelTitle"), title);
        std::vector<std::string> a = args;
        SetText(Child(item, "LabelContent"), content, a);
        SetPlain(Child(item, "LabelTime"), age);
        if (sender) SenderRow(item, n);
        else LegionRow(item, n);
    };
    // Types 3 and 11 carry the same words; they differ in the row beneath, which shows the sender
    // for 3 and only the legion for 11.
    switch (n.msgType) {
    case 3:
        plainItem("You've been kicked out from the legion", "Sorry, we made a decision to kick you out from the legion",
                  {}, true);
        break;
    // The name is put into a translated text, which SetPlain does not guard, so it is escaped here
    // to keep its markup from being applied.
    case 7: plainItem("Join request rejected", "{0} has rejected your join request", {widgets::Label::EscapeSymbols(n.name)}, true); break;
    case 10:
        plainItem("You have been promoted", "{0} has been promoted to Leader", {UIServices::Translate("You")}, false);
        break;
    case 11:
        plainItem("You've been kicked out from the legion", "Sorry, we made a decision to kick you out from the legion",
                  {}, false);
        break;
    case mail_store::kDelayed: {
        engine::GameObject* item = Item("OutsiderPrefab/ItemED", "Delayed");
        if (!item) break;
        SetText(Child(item, "LabelTitle"), "Merchandise delayed arrival notice");
        // In this kind of mail n.name holds a product key, not a person's name. A key
        // GetDelayGoodsName does not know leaves the goods' place in the sentence empty.
        SetText(Child(item, "LabelContent"), "The {0} you purchased at {1} have arrived", {widgets::Label::EscapeSymbols(GetDelayGoodsName(n.name)), age});
        break;
    }
    case mail_store::kGift: {
        engine::GameObject* item = Item("OutsiderPrefab/ItemEG", "Gift");
        if (!item) break;
        SetText(Child(item, "ItemTopInfo/LabelTitle"), "MAIL_WITHOUT_GIFT");
        SetPlain(Child(item, "ItemTopInfo/LabelTime"), age);
        SetPlain(Child(item, "LabelContent"), n.content);
        engine::GameObject* gift = Child(item, "ItemGiftInfo");
        // A gift mail may bring words alone: with 0 diamonds the gift part is hidden, though its
        // labels are still filled.
        SetActive(gift, n.gem > 0);
        SetText(Child(gift, "LabelName"), "MAIL_WITH_GIFT");
        SetPlain(Child(gift, "TableGift/LabelGift"), std::to_string(n.gem));
        engine::GameObject* sender = Child(item, "ItemSenderInfo");
        SenderRow(sender, n);
        // Copies for the button callbacks, which run long after the notice n refers to is gone.
        const std::string id = n.id, content = n.content;
        Bind(Child(sender, "BtnPlayerInfo"), [id] {
            // A set openPlayerCard takes the place of the clan window; with neither there the
            // press does nothing.
            if (openPlayerCard) openPlayerCard(id);
            else if (auto* mag = ClanWindowMag::Get()) mag->OpenWindow(ClanWindowType::Player, id);
        });
        SetText(Child(Child(sender, "BtnReport"), "LabelBN"), "Mark As Junk Mail");
        engine::Ref<EmailPop> self(this);
        Bind(Child(sender, "BtnReport"), [self, id] {
            if (self) self->ReportJunk(id);
        });
        // The whole text in a dialog only when the item cuts it.
        if (CharCount(content) > 30) {
            // Bound from 31 characters up; a text of exactly 30 gets no dialog.
            Bind(Child(item, "SpriteCB"), [content] {
                // The sender's text as written: no codes read, no key translated.
                TipTools::ShowDailog("Details", widgets::Label::EscapeSymbols(content), true, nullptr, nullptr, nullptr, false,
                                     true);
            });
        }
        break;
    }
    default: break;
    }
}

// The first call uses the list Show left in opened_; later calls read the save file again.
void EmailPop::ShowMails() {
    std::vector<std::string> mails = opened_ ? std::move(*opened_) : KeelhornFileMgr::Instance().LoadEmail();
    // A moved-from vector would still leave opened_ holding a value, and the next visit would show
    // an empty inbox. The reset sends that visit to the save file.
    opened_.reset();
    // Reversed, so the last stored mail stands first: for stored A, B, C the inbox lists C, B, A.
    inbox_.assign(std::make_move_iterator(mails.rbegin()), std::make_move_iterator(mails.rend()));
    inboxNext_ = 0;
    ShowMoreMails();
}

// The page is counted in items made, not in records read. If two of the next records cannot be
// read, inboxNext_ moves two further and the page is still filled. It moves on at every turn, so
// the loop ends even when no record gives an item.
void EmailPop::ShowMoreMails() {
    const int before = items_;
    while (inboxNext_ < inbox_.size() && static_cast<size_t>(items_ - before) < INBOX_PAGE) {
        if (auto n = mail_store::NoticeOf(inbox_[inboxNext_])) AddMail(*n);
        ++inboxNext_;
    }
}

// True once the lower edge of the last row is less than one view height below the view, so the
// next page is made before the player reaches the end. With a view from -200 up to 200 the limit
// is -600: a row ending at -550 counts, one at -700 does not. No rows or no scroll view also
// counts, so waiting mails are not held back.
bool EmailPop::InboxEndInSight() const {
    if (!tableItem || tableItem->transform().childCount() == 0) return true;
    auto* sv = tableItem->GetComponentInParent<widgets::ScrollView>();
    if (!sv) return true;
    const engine::Transform* last = tableItem->transform().GetChild(tableItem->transform().childCount() - 1);
    const widgets::Box row = widgets::CalculateRelativeBounds(sv->transform(), *last, true);
    const widgets::Box view = sv->clipBox();
    return row.yMin > view.yMin - view.height();
}

// The first row's top may stand up to one unit above the view's top and still count as resting at
// the start. With the top at 200, a row at 200.5 is at the start and one at 230 is scrolled. An
// empty list counts as at the start.
bool EmailPop::ListAtStart() const {
    if (!tableItem || tableItem->transform().childCount() == 0) return true;
    auto* sv = tableItem->GetComponentInParent<widgets::ScrollView>();
    if (!sv) return true;
    const engine::Transform* first = tableItem->transform().GetChild(0);
    const widgets::Box row = widgets::CalculateRelativeBounds(sv->transform(), *first, true);
    return row.yMax <= sv->clipBox().yMax + 1.0f;
}

// Without a table or a scroll view nothing can be held, so the answer is no.
bool EmailPop::ListHeld() const {
    auto* sv = tableItem ? tableItem->GetComponentInParent<widgets::ScrollView>() : nullptr;
    return sv && sv->isPressed();
}

void EmailPop::Update() {
    // Mails a sync stored while the window is open: the tab that lists them
    // is made again once no finger holds the list and it rests at its start,
    // where the new mails come (the making shows the start and the first page:
    // a player reading further down keeps his place until he is back up);
    // another tab's mark follows.
    const bool inboxNew = inboxSeen_ != EmailPopMarks::inboxFiled;
    const bool paymentNew = paymentSeen_ != EmailPopMarks::paymentFiled;
    if ((nowMenuIndex == BTN_EMAIL && inboxNew) || (nowMenuIndex == BTN_NOTICE && paymentNew)) {
        // While the list is held or scrolled down, the seen counters stay as they are, so the test
        // is made again at the next Update. Once SetNowSelect runs it takes the new counters, so
        // one filing causes one rebuild.
        if (!ListHeld() && ListAtStart()) {
            SetNowSelect(nowMenuIndex);
            return;
        }
    } else if (inboxNew || paymentNew) {
        // Reached only when the news does not concern the open tab. Both counters can be taken,
        // since the other tab reads the store afresh when it is chosen.
        inboxSeen_ = EmailPopMarks::inboxFiled;
        paymentSeen_ = EmailPopMarks::paymentFiled;
        RefreshMarks();
    }
    // A further page needs the inbox open, records still waiting and the list's end near; this
    // keeps a long inbox from being built all at once.
    if (nowMenuIndex != BTN_EMAIL || InboxWaiting() == 0 || !InboxEndInSight()) return;
    ShowMoreMails();
    // Laid out without ResetPosition, so the player keeps his place as rows are added below.
    Layout(tableItem.get());
}

// Shows the profile's rewards in their own order, without sorting, because a claim names its
// reward by position.
void EmailPop::ShowRewards() {
    auto p = PlayerSession::player;
    if (!p) return;
    const std::vector<RewardSlot> slots = Rewards(*p);
    engine::Ref<EmailPop> self(this);
    for (size_t i = 0; i < slots.size(); ++i) {
        engine::GameObject* item = Item("OutsiderPrefab/ItemER", "Reward");
        if (!item) continue;
        SetPlain(Child(item, "LabelTitle"), slots[i].title);
        SetPlain(Child(item, "ItemProduct/LabelNum"), std::to_string(slots[i].gem));
        engine::GameObject* get = Child(item, "BtnGet");
        SetText(Child(get, "LabelBN"), "Claim");
        const int idx = static_cast<int>(i);
        // The item may be destroyed before the lobby answers, so the icon is held by a Ref and
        // tested in the reply.
        engine::Ref<engine::GameObject> icon(Child(item, "ItemProduct/SpriteIcon"));
        Bind(get, [self, idx, icon] {
            auto pl = PlayerSession::player;
            if (!self || !pl) return;
            // The diamonds fly from the claimed item's icon, taken before the list is made again.
            OutsiderIO::GetPlayerRewardMsg([self, icon](std::shared_ptr<GetPlayerRewardRes> r) {
                if (!r || !r->success) return;
                // Falls back from the icon to the window, and to the zero point when both are
                // gone.
                const engine::Vector3 from = icon ? icon->transform().position()
                                                  : self ? self->transform().position() : engine::Vector3{};
                // The profile takes the claim even if the window has been closed. It must come
                // before SetNowSelect, which builds the list from that profile.
                if (auto pl2 = PlayerSession::player) pl2->UpdatePlayerRewardInfo(*r);
                if (self) self->SetNowSelect(BTN_AC);
                MasterSeam::RollCurrencyFrom(false, from);
            }, pl->id, idx);
        });
    }
}

// Records that cannot be read are skipped. The rest go newest first, and the stable sort keeps the
// stored order among equal times.
void EmailPop::ShowPurchases() {
    std::vector<PurchaseRecord> records;
    for (const std::string& t : KeelhornFileMgr::Instance().LoadPayment())
        if (auto r = mail_store::PurchaseOf(t)) records.push_back(*r);
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.ts > b.ts; });
    for (const PurchaseRecord& r : records) {
        engine::GameObject* item = Item("OutsiderPrefab/ItemEP", "Purchase");
        if (!item) continue;
        SetPlain(Child(item, "SpriteTop/LabelTitle"), ShipOutsideDB::shipOutside.GetShopDescByKeys(r.productId));
        SetPlain(Child(item, "SpriteTop/LabelTime"), OutsiderValue::TimeFormat(r.ts));
        engine::GameObject* product = Child(item, "ItemProduct");
        const PackContent pack = r.packContent ? *r.packContent : PackContent{};
        int shown = 0;
        // Sets one currency cell and counts it in shown only when it has an amount, as a hidden
        // cell takes no place when the height is worked out.
        auto amount = [&](const char* name, int n) {
            engine::GameObject* g = Child(product, name);
            SetActive(g, n > 0);
            SetPlain(Child(g, "LabelNum"), "x" + std::to_string(n));
            if (n > 0) ++shown;
        };
        amount("ItemGem", pack.gem);
        amount("ItemGold", pack.gold);
        const std::vector<Reward> rewards = pack.chest ? pack.chest->rewards : std::vector<Reward>{};
        // The first two children are the diamond and gold cells, so child 2 shows rewards[0] and
        // child 5 shows rewards[3]. Cells without a reward are hidden.
        for (int c = 2; product && c < product->transform().childCount(); ++c) {
            engine::GameObject* cell = &product->transform().GetChild(c)->gameObject();
            const size_t k = static_cast<size_t>(c - 2);
            if (k >= rewards.size()) {
                SetActive(cell, false);
                continue;
            }
            SetActive(cell, true);
            ++shown;
            SetSprite(Child(cell, "SpriteIcon"), "shop_part_bg_circle_" + std::to_string(ShipQuality(rewards[k].shipId)));
            SetSprite(Child(cell, "SpriteIcon/SpritePart"), ShipPropImg(rewards[k].shipId, rewards[k].moduleIdx));
            SetPlain(Child(cell, "LabelNum"), "x" + std::to_string(rewards[k].count));
        }
        auto* grid = Comp<widgets::Grid>(item, "ItemProduct");
        const float cell = grid ? grid->cellHeight : 0.f;
        // Three cells to a row, rounded up; dividing by 3.0 keeps the fraction that ceil needs.
        // Four shown cells make two rows, seven make three.
        const int rows = static_cast<int>(std::ceil(shown / 3.0));
        if (auto* bg = Comp<widgets::Sprite>(item, "SpriteBg")) {
            // The template's background is drawn for three rows, and each row fewer takes one cell
            // height off. With a height of 400 and cells of 100, two rows leave 300; four rows
            // would make it 500. It never goes below 0.
            bg->height = std::max(0, bg->height - static_cast<int>((3 - rows) * cell));
            if (auto* line = Comp<widgets::Sprite>(item, "SpriteBg/bg_line_1")) line->height = bg->height;
        }
        Layout(product);
    }
}

// Puts up the loading line, then asks the lobby for the list; the rows are made only in the reply.
void EmailPop::ShowBlackList() {
    Make(LOADING_LINE, widgetScroll.get());
    auto p = PlayerSession::player;
    if (!p) return;
    engine::Ref<EmailPop> self(this);
    OutsiderIO::GetListSpansMsg([self](std::shared_ptr<GetSpansRes> r) {
        // The window may be closed or on another tab by now; without the tab check the blocked
        // players would be added to that tab's list.
        if (!self || !r || !r->success || self->nowMenuIndex != BTN_BLACKLIST) return;
        ClearChildren(self->widgetScroll.get());
        self->BuildBlackList(r->spans);
    }, p->id);
}

// Used for the first reply and again after each removal. The table must be empty beforehand, as
// this only adds rows.
void EmailPop::BuildBlackList(const std::vector<std::string>& spans) {
    std::vector<SpanInfo> list;
    for (const std::string& t : spans) {
        // Each entry is a JSON text of its own. Parsing with exceptions off gives a discarded
        // value for a broken one, so that entry is skipped and the others still show.
        nlohmann::json j = nlohmann::json::parse(t, nullptr, false);
        SpanInfo s;
        if (!j.is_discarded() && kh_record::ReadRecord(j, s)) list.push_back(s);
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.ts > b.ts; });
    engine::Ref<EmailPop> self(this);
    for (const SpanInfo& s : list) {
        engine::GameObject* item = Item("OutsiderPrefab/ItemEB", "Blocked");
        if (!item) continue;
        SetSprite(Child(item, "SpriteRegion"), s.region);
        SetPlain(Child(item, "LabelName"), s.name);
        SetText(Child(item, "LabelTimeDesc"), "BLACK_IGNORE");
        SetPlain(Child(item, "LabelTime"), OutsiderValue::TimeFormat(s.ts));
        engine::GameObject* remove = Child(item, "BtnRemove");
        SetText(Child(remove, "LabelBN"), "MAIL_DELETE");
        const std::string id = s.id;
        Bind(remove, [self, id] {
            auto p = PlayerSession::player;
            if (!self || !p) return;
            OutsiderIO::RemoveSpanMsg([self](std::shared_ptr<GetSpansRes> r) {
                if (!self || !r || !r->success || self->nowMenuIndex != BTN_BLACKLIST) return;
                // The reply to a removal brings the list as it now stands, so all rows are made
                // again from it and the numbering restarts at 0.
                ClearChildren(self->tableItem.get());
                self->items_ = 0;
                self->BuildBlackList(r->spans);
            }, p->id, id);
        });
    }
    // SetNowSelect returned before its own layout for this tab, so it is done here, once the rows
    // exist.
    Layout(tableItem.get());
    if (auto* sv = tableItem ? tableItem->GetComponentInParent<widgets::ScrollView>() : nullptr) sv->ResetPosition();
}

// Nothing is sent until the player confirms, and the stored mails change only after the lobby
// reports success.
void EmailPop::ReportJunk(const std::string& senderId) {
    engine::Ref<EmailPop> self(this);
    // The lobby's confirm pop-up, over the mail window.
    MasterSeam::ShowConfirm("Mark As Junk Mail", "Mark as junk mail and delete all mails from the sender.",
                            [self, senderId] {
                                auto p = PlayerSession::player;
                                if (!self || !p) return;
                                OutsiderIO::GetReportSpanMsg([self, senderId](std::shared_ptr<ReportSpanRes> r) {
                                    if (!r || !r->success) return;
                                    auto& store = KeelhornFileMgr::Instance();
                                    // Read again here and not taken from the inbox on show,
                                    // because a sync may have stored mails since; saving an older
                                    // list would lose them.
                                    std::vector<std::string> mails = store.LoadEmail();
                                    mail_store::DropGiftsFrom(mails, senderId);
                                    store.SaveEmail(mails);
                                    // Comes after the save, since the rebuilt inbox reads the
                                    // file. With the window closed the gifts are still dropped.
                                    if (self) self->SetNowSelect(BTN_EMAIL);
                                }, p->id, senderId);
                            });
}

void EmailPop::RedeemGiftCode() {
    auto* in = Comp<widgets::InputField>(itemGift.get(), "SpriteUN");
    auto p = PlayerSession::player;
    if (!in || !p) return;
    const std::string code = in->value();
    // Blanks at the ends do not count: " abcde " has five characters and is refused with a
    // warning, without asking the lobby.
    if (CharCount(Trim(code)) < 6) {
        ShowLabelWarn("GIFT_WRONG_CODE", {});
        return;
    }
    // Needs no Ref to the window, as the reply goes only to MasterSeam; a code redeemed just
    // before closing still refreshes the lobby.
    OutsiderIO::SendGiftCodeMsg([](std::shared_ptr<IAPRes> r) {
        if (r && r->success) MasterSeam::Refresh(*r);
    }, p->id, code);
}

// The background and the close button both lead here, so a second press may come while the window
// is already going; the test keeps it from being destroyed twice.
void EmailPop::BackClick() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}
