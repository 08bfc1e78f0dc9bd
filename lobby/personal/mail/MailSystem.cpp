#include "lobby/personal/mail/MailSystem.h"

#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "lobby/personal/mail/MailStore.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "session/PayHelper.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "platform/NativeMgr.h"

namespace {
std::string TextMember(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

// One stored list ("email" or "payment") as a sync files into it: read at its
// first mail, saved with its mark when it grew. A mail whose id and content
// are stored already is a delivery again and is not stored twice; another
// mail under a stored id is stored as well, since acknowledging the id takes
// both off the server.
struct FiledList {
    using Store = KeelhornFileMgr;
    FiledList(Store::TextList (Store::*load)(), void (Store::*saveList)(const Store::TextList&),
              void (Store::*saveMark)(bool))
        : load(load), saveList(saveList), saveMark(saveMark) {}
    Store::TextList (Store::*load)();
    void (Store::*saveList)(const Store::TextList&);
    void (Store::*saveMark)(bool);
    std::vector<std::string> texts;
    std::unordered_multimap<std::string, size_t> ids;  // mail id to its texts
    bool read = false, grew = false;

    // False when this very mail is stored already.
    bool Add(const std::string& id, const nlohmann::json& mail, const std::string& text) {
        if (!read) {
            texts = (Store::Instance().*load)();
            for (size_t i = 0; i < texts.size(); ++i) ids.emplace(mail_store::MailIdOf(texts[i]), i);
            read = true;
        }
        const auto [from, to] = ids.equal_range(id);
        for (auto it = from; it != to; ++it)
            if (texts[it->second] == text || nlohmann::json::parse(texts[it->second], nullptr, false) == mail)
                return false;
        ids.emplace(id, texts.size());
        texts.push_back(text);
        grew = true;
        return true;
    }
    void Save() {
        if (!grew) return;
        mail_store::Bound(texts);
        (Store::Instance().*saveList)(texts);
        (Store::Instance().*saveMark)(true);
        TopInfoMarks::emailMarkRefresh = true;
    }
};

// A mail left on the server, and why: one line.
void LeftUnread(const std::string& mailId, const std::string& category, const std::string& why) {
    Outlog::Warn("mailbox: mail '" + mailId + "' (" + category + ") left on the server: " + why);
}
}  // namespace

std::string MailSystem::BundleId() { return NativeMgr::Instance().GetBundleId(); }

void MailSystem::Reset() {
    ++generation_;
    ackPending_.clear();
    ackInFlight_ = false;
    running_ = again_ = submitted_ = false;
    waitOrders.clear();
    waitMailIds.clear();
    heldBack_.clear();
}

void MailSystem::GetMails() {
    auto p = PlayerSession::player;
    if (!p) return;
    if (running_ && GameTime::GetMonotonicMs() - startedMs_ > kStaleMs) Reset();
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    startedMs_ = GameTime::GetMonotonicMs();
    submitted_ = false;
    p->DealNoticeIds();
    waitOrders.clear();
    waitMailIds.clear();
    const uint64_t gen = generation_;
    OutsiderIO::GetMailsMsg(
        [this, gen](std::shared_ptr<GetMailsRes> r) {
            if (gen == generation_) Filing(r);
        },
        p->id,
        [this, gen] {
            if (gen == generation_) End();
        });
}

void MailSystem::Filing(const std::shared_ptr<GetMailsRes>& r) {
    auto p = PlayerSession::player;
    if (!p || !r || !r->success) {
        End();
        return;
    }
    FiledList emails{&KeelhornFileMgr::LoadEmail, &KeelhornFileMgr::SaveEmail, &KeelhornFileMgr::SaveHasEmail};
    FiledList payments{&KeelhornFileMgr::LoadPayment, &KeelhornFileMgr::SavePayment, &KeelhornFileMgr::SaveHasPayment};
    std::vector<std::string> ack;
    std::unordered_set<std::string> acked;

    for (const std::string& text : r->mails) {
        nlohmann::json mail = nlohmann::json::parse(text, nullptr, false);
        if (mail.is_discarded() || !mail.is_object()) {
            // Not a mail this client can read: left on the server.
            Outlog::Warn("mailbox: a mail that is not an object was left unread");
            continue;
        }
        const std::string mailId = TextMember(mail, "mailId");
        const std::string category = TextMember(mail, "category");
        const auto content = mail.find("content");
        const bool hasContent = content != mail.end() && content->is_object();
        // Acknowledged only once kept where the player sees it: a mail this
        // client cannot read or show stays on the server.
        bool taken = true;
        if (category == "DONATE") {
            DonateNotice dn;
            taken = hasContent && kh_record::ReadRecord(*content, dn);
            if (taken) p->AddDonateNotices(dn);
            else LeftUnread(mailId, category, "its donation does not read");
        } else if (category == "EMAIL") {
            LegionNotice n;
            std::string why;
            if (!hasContent || !kh_record::ReadRecord(*content, n)) why = "its notice does not read";
            else why = mail_store::WhyUnshown(n, GameTime::getTime());
            taken = why.empty();
            if (!taken) LeftUnread(mailId, category, why);
            else if (emails.Add(mailId, mail, text) && n.msgType == mail_store::kGift && n.gem > 0)
                EmailPopMarks::hasGiftMail = true;
        } else if (category == "ORDER") {
            const std::string transId = TextMember(mail, "transId");
            taken = false;  // acknowledged once its order is saved
            if (!heldBack_.count(transId)) {
                OrderStruct o;
                o.iapType = BundleId();
                o.productKey = TextMember(mail, "productId");
                o.transcationId = transId;
                o.receipt = std::string();
                o.times = std::to_string(GameTime::getTime());
                waitOrders.push_back(o);
                waitMailIds.push_back(mailId);
            }
        } else if (category == "PAYMENT") {
            PurchaseRecord r;
            taken = hasContent && kh_record::ReadRecord(*content, r) && r.ts >= 0;
            if (taken) payments.Add(mailId, mail, text);
            else LeftUnread(mailId, category, "its purchase record does not read");
        } else {
            taken = false;
            LeftUnread(mailId, category, "no such category");
        }
        if (taken && !mailId.empty() && acked.insert(mailId).second) ack.push_back(mailId);
    }
    {
        // The lists and their marks in one write of the save file.
        KeelhornFileMgr::Batch batch;
        emails.Save();
        payments.Save();
    }
    if (emails.grew) ++EmailPopMarks::inboxFiled;
    if (payments.grew) ++EmailPopMarks::paymentFiled;
    Acknowledge(ack);
    if (waitOrders.empty()) {
        End();
        return;
    }
    submitted_ = true;
    SaveOrder();
}

void MailSystem::Acknowledge(const std::vector<std::string>& ids) {
    ackPending_.insert(ackPending_.end(), ids.begin(), ids.end());
    FlushAcks();
}

void MailSystem::FlushAcks() {
    auto p = PlayerSession::player;
    if (!p || ackInFlight_ || ackPending_.empty()) return;
    ackInFlight_ = true;
    std::vector<std::string> ids = std::move(ackPending_);
    ackPending_.clear();
    const uint64_t gen = generation_;
    // The reply is not checked: a mail the server kept comes again and is filed once.
    OutsiderIO::RemoveMailsMsg(
        [this, gen](std::shared_ptr<GetMailsRes>) {
            if (gen != generation_) return;
            ackInFlight_ = false;
            FlushAcks();
        },
        p->id, ids,
        [this, gen, ids](LobbyEnd e) {
            if (gen != generation_) return;
            ackInFlight_ = false;
            // Never sent (the path still waited): asked again with the next ones.
            if (e.kind == LobbyEnd::Kind::Dropped) ackPending_.insert(ackPending_.begin(), ids.begin(), ids.end());
            FlushAcks();
        });
}

void MailSystem::SaveOrder() {
    if (waitOrders.empty()) {
        running_ = false;
        if (checkOrder) checkOrder();
        if (!running_ && again_) {
            again_ = false;
            GetMails();
        }
        return;
    }
    const OrderStruct order = waitOrders.front();
    const std::string mailId = waitMailIds.front();
    waitOrders.erase(waitOrders.begin());
    waitMailIds.erase(waitMailIds.begin());
    const uint64_t gen = generation_;
    auto done = [this, gen, order, mailId](bool saved) {
        if (gen != generation_) return;
        if (saved) {
            if (!mailId.empty()) Acknowledge({mailId});
        } else {
            heldBack_.insert(order.transcationId.value_or(""));
            Outlog::Warn("mailbox: an order was not saved; its mail stays for a later sync");
        }
        SaveOrder();
    };
    if (saveOrder) {
        saveOrder(order, done);
        return;
    }
    PayHelper::Instance().AddWaitOrder(order, [done](std::shared_ptr<OrderRes> r) { done(r && r->success); });
}

void MailSystem::End() {
    running_ = false;
    // A sync that handed no order on ends the chain: orders held back in it
    // are tried again by the next one.
    if (!submitted_) heldBack_.clear();
    if (again_) {
        again_ = false;
        GetMails();
    }
}
