#include "lobby/personal/mail/MailSystem.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "lobby/personal/mail/MailStore.h"
#include "lobby/service/LobbyMarks.h"
#include "lobby/service/OutsiderIO.h"
#include "lobby/service/PayHelper.h"
#include "lobby/service/Player.h"
#include "lobby/service/PlayerSession.h"
#include "lobby/service/records/ReplyRecords.h"
#include "platform/NativeMgr.h"

namespace {
std::string TextMember(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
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
    auto& store = KeelhornFileMgr::Instance();
    std::vector<std::string> emails, payments;
    std::unordered_set<std::string> emailIds, paymentIds;
    bool emailsRead = false, paymentsRead = false, newEmail = false, newPayment = false;
    std::vector<std::string> ack;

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
        bool taken = true;
        if (category == "DONATE") {
            DonateNotice dn;
            if (content != mail.end() && kh_record::ReadRecord(*content, dn)) p->AddDonateNotices(dn);
        } else if (category == "EMAIL") {
            if (!emailsRead) {
                emails = store.LoadEmail();
                for (const auto& e : emails) emailIds.insert(mail_store::MailIdOf(e));
                emailsRead = true;
            }
            if (!emailIds.count(mailId)) {
                LegionNotice n;
                if (content != mail.end() && kh_record::ReadRecord(*content, n) && n.msgType == mail_store::kGift &&
                    n.gem > 0)
                    EmailPopMarks::hasGiftMail = true;
                emails.push_back(text);
                emailIds.insert(mailId);
                newEmail = true;
            }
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
            if (!paymentsRead) {
                payments = store.LoadPayment();
                for (const auto& e : payments) paymentIds.insert(mail_store::MailIdOf(e));
                paymentsRead = true;
            }
            if (!paymentIds.count(mailId)) {
                payments.push_back(text);
                paymentIds.insert(mailId);
                newPayment = true;
            }
        }
        if (taken && !mailId.empty()) ack.push_back(mailId);
    }
    if (newEmail) {
        mail_store::Bound(emails);
        store.SaveEmail(emails);
        store.SaveHasEmail(true);
        TopInfoMarks::emailMarkRefresh = true;
    }
    if (newPayment) {
        mail_store::Bound(payments);
        store.SavePayment(payments);
        store.SaveHasPayment(true);
        TopInfoMarks::emailMarkRefresh = true;
    }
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
