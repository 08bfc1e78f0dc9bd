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

namespace {
// Reads a mail only up to its own top-level "mailId" (the server writes it
// first): a sync checks every stored mail's id, and a whole parse of each
// would cost more than the rest of the sync.
struct MailIdReader : nlohmann::json_sax<nlohmann::json> {
    int depth = 0;
    bool atId = false, done = false, object = false;
    std::string id;
    bool Value(std::string v) {
        if (depth == 1 && atId) {
            id = std::move(v);
            done = true;
            return false;
        }
        atId = false;
        return true;
    }
    bool null() override { return Value({}); }
    bool boolean(bool) override { return Value({}); }
    bool number_integer(number_integer_t v) override { return Value(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Value(std::to_string(v)); }
    bool number_float(number_float_t, const string_t& s) override { return Value(s); }
    bool string(string_t& v) override { return Value(v); }
    bool binary(binary_t&) override { return Value({}); }
    bool start_object(std::size_t) override {
        if (depth == 0) object = true;
        if (depth == 1 && atId) return false;  // an id that is not a value
        ++depth;
        return true;
    }
    bool end_object() override {
        --depth;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth == 0 || (depth == 1 && atId)) return false;
        ++depth;
        return true;
    }
    bool end_array() override {
        --depth;
        return true;
    }
    bool key(string_t& k) override {
        if (depth == 1) atId = k == "mailId";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};
}  // namespace

std::string MailIdOf(const std::string& text) {
    MailIdReader r;
    nlohmann::json::sax_parse(text, &r, nlohmann::json::input_format_t::json, false);
    return r.done && r.object ? r.id : std::string();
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
