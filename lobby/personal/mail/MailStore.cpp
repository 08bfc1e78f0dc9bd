#include "lobby/personal/mail/MailStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace mail_store {

namespace {
std::optional<nlohmann::json> Parse(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}
template <class R>
std::optional<R> ContentOf(const std::string& text) {
    auto j = Parse(text);
    if (!j) return std::nullopt;
    auto c = j->find("content");
    if (c == j->end() || !c->is_object()) return std::nullopt;
    R r;
    if (!kh_record::ReadRecord(*c, r)) return std::nullopt;
    return r;
}
}  // namespace

size_t Bound(std::vector<std::string>& list) {
    size_t bytes = 0;
    for (const auto& s : list) bytes += s.size();
    size_t drop = 0;
    while (drop < list.size() && (list.size() - drop > kMaxMails || bytes > kMaxBytes)) bytes -= list[drop++].size();
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
    return drop;
}

std::string MailIdOf(const std::string& text) {
    auto j = Parse(text);
    if (!j) return {};
    auto id = j->find("mailId");
    if (id == j->end()) return {};
    if (id->is_string()) return id->get<std::string>();
    if (id->is_number()) return id->dump();
    return {};
}

std::optional<LegionNotice> NoticeOf(const std::string& text) { return ContentOf<LegionNotice>(text); }
std::optional<PurchaseRecord> PurchaseOf(const std::string& text) { return ContentOf<PurchaseRecord>(text); }

size_t DropOld(std::vector<std::string>& list, int64_t now) {
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [now](const std::string& t) {
                                  auto n = NoticeOf(t);
                                  return n && n->msgType != kDelayed && n->ts < now - kMaxAge;
                              }),
               list.end());
    return before - list.size();
}

size_t DropGiftsFrom(std::vector<std::string>& list, const std::string& senderId) {
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& t) {
                                  auto n = NoticeOf(t);
                                  return n && n->msgType == kGift && n->id == senderId;
                              }),
               list.end());
    return before - list.size();
}

}  // namespace mail_store
