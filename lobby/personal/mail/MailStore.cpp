/*
 * Reads stored mails from their raw JSON texts and prunes lists of them by size, age or sender.
 * Whole records come from ContentOf, which parses the full text and decodes its content object.
 * Where just an id or an age is wanted, MailFieldsReader scans the text as a stream instead.
 * DropOld joins the two: the quick scan keeps the young mails and the full decode settles the
 * rest. The functions hold no state, and the pruning ones change the caller's list in place
 * without reordering what stays.
 */
#include "lobby/personal/mail/MailStore.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace mail_store {

namespace {
// The false argument turns exceptions off, so broken text comes back as a discarded value and ends
// as none.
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

bool ShownType(int msgType) {
    switch (msgType) {
    case 3: case 7: case 10: case 11: case kDelayed: case kGift: return true;
    default: return false;
    }
}

// The first reason found is returned. With now at 1000000 the limit is 1000000 - 604800 = 395200:
// a time of 395200 is shown, 395199 is not. A delayed notice skips the age check but not the one
// for a negative time.
std::string WhyUnshown(const LegionNotice& n, int64_t now) {
    if (!ShownType(n.msgType)) return "its type " + std::to_string(n.msgType) + " has no item";
    if (n.ts < 0) return "its time is negative";
    if (n.msgType != kDelayed && n.ts < now - kMaxAge) return "it is older than 7 days";
    return {};
}

// Expects the oldest mail at the front. A list of 3002 short mails loses its first 2. A single
// text above kMaxBytes is dropped as well, which leaves the list empty.
size_t Bound(std::vector<std::string>& list) {
    size_t bytes = 0;
    for (const auto& s : list) bytes += s.size();
    size_t drop = 0;
    while (drop < list.size() && (list.size() - drop > kMaxMails || bytes > kMaxBytes)) bytes -= list[drop++].size();
    // One erase for the whole run, so the remaining texts are moved once and not once per dropped
    // mail.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
    return drop;
}

namespace {
// Reads a mail's top-level "mailId" and its content's "msgType" and "ts"
// without building the document: a sync checks every stored mail's id and the
// mail window every stored mail's age, and a whole parse of each would cost
// more than the rest of either. For the id alone it stops at the id (the
// server writes it first).
struct MailFieldsReader : nlohmann::json_sax<nlohmann::json> {
    explicit MailFieldsReader(bool idOnly) : idOnly(idOnly) {}
    const bool idOnly;
    enum class At { None, Id, Content, Type, Ts };
    // The tracked member whose value comes next: key() sets it, and Value or Nested clears it.
    At at = At::None;
    // 1 inside the mail object, 2 inside a member of it such as content.
    int depth = 0;
    // mixed means a tracked type or time was not a plain integer. It stays set, so AgeOf then
    // gives no answer.
    bool object = false, inContent = false, contentSeen = false, idDone = false, mixed = false;
    std::string id;
    std::optional<int64_t> type, ts;

    // A scalar value; `whole` when it is an integer that fits int64.
    bool Value(std::string text, std::optional<int64_t> whole = std::nullopt) {
        const At was = at;
        at = At::None;
        if (depth == 1 && was == At::Id) {
            id = std::move(text);
            idDone = true;
            // Returning false makes the parser stop, which is how an id-only read skips the rest
            // of the text.
            return !idOnly;
        }
        if (depth == 2 && inContent && (was == At::Type || was == At::Ts)) {
            if (!whole) mixed = true;
            (was == At::Type ? type : ts) = whole;
        }
        return true;
    }
    bool null() override { return Value({}); }
    bool boolean(bool) override { return Value({}); }
    bool number_integer(number_integer_t v) override { return Value(std::to_string(v), v); }
    // A number above INT64_MAX has no whole value, so as a type or time it sets mixed.
    bool number_unsigned(number_unsigned_t v) override {
        return Value(std::to_string(v), v <= static_cast<number_unsigned_t>(INT64_MAX)
                                            ? std::optional<int64_t>(static_cast<int64_t>(v))
                                            : std::nullopt);
    }
    bool number_float(number_float_t, const string_t& s) override { return Value(s); }
    bool string(string_t& v) override { return Value(v); }
    bool binary(binary_t&) override { return Value({}); }
    // An object or array where a tracked scalar belongs.
    bool Nested() {
        const At was = at;
        at = At::None;
        if (depth == 1 && was == At::Id) return false;  // an id that is not a value
        if (depth == 2 && inContent && (was == At::Type || was == At::Ts)) mixed = true;
        return true;
    }
    bool start_object(std::size_t) override {
        if (depth == 0) object = true;
        // Worked out before Nested, which clears the marker it depends on.
        const bool content = depth == 1 && at == At::Content;
        if (!Nested()) return false;
        if (content) {
            // A repeated content object starts afresh, so values from an earlier one are not
            // combined with it.
            inContent = contentSeen = true;
            type.reset();
            ts.reset();
        }
        ++depth;
        return true;
    }
    bool end_object() override {
        if (--depth == 1) inContent = false;
        return true;
    }
    // An array at the root is refused, so depth 1 can only be the mail object itself.
    bool start_array(std::size_t) override {
        if (depth == 0 || !Nested()) return false;
        ++depth;
        return true;
    }
    bool end_array() override {
        --depth;
        return true;
    }
    // Names count only at their exact depth. In {"content":{"x":{"ts":5},"ts":9}} the 5 sits at
    // depth 3 and is passed over, and 9 becomes the time.
    bool key(string_t& k) override {
        if (depth == 1) at = k == "mailId" ? At::Id : k == "content" ? At::Content : At::None;
        else if (depth == 2 && inContent) at = k == "msgType" ? At::Type : k == "ts" ? At::Ts : At::None;
        else at = At::None;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

struct Age {
    int msgType;
    int64_t ts;
};
// The content's type and time when both are plain integers; none otherwise
// (the whole decode then decides).
std::optional<Age> AgeOf(const std::string& text) {
    MailFieldsReader r(false);
    if (!nlohmann::json::sax_parse(text, &r, nlohmann::json::input_format_t::json, false)) return std::nullopt;
    // The range test comes before the cast to int, which could otherwise turn a huge type into a
    // known one.
    if (!r.object || !r.contentSeen || r.mixed || !r.type || !r.ts || *r.type < INT_MIN || *r.type > INT_MAX)
        return std::nullopt;
    return Age{static_cast<int>(*r.type), *r.ts};
}
}  // namespace

std::string MailIdOf(const std::string& text) {
    MailFieldsReader r(true);
    // The result is ignored because stopping at the id also reports false; idDone tells whether it
    // was found.
    nlohmann::json::sax_parse(text, &r, nlohmann::json::input_format_t::json, false);
    return r.idDone && r.object ? r.id : std::string();
}

std::optional<LegionNotice> NoticeOf(const std::string& text) { return ContentOf<LegionNotice>(text); }
std::optional<PurchaseRecord> PurchaseOf(const std::string& text) { return ContentOf<PurchaseRecord>(text); }

// remove_if keeps the order of what stays, which Bound needs to find the oldest mails in front.
size_t DropOld(std::vector<std::string>& list, int64_t now) {
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [now](const std::string& t) {
                                  // Most mails are young: read their age alone.
                                  if (auto a = AgeOf(t); a && (a->msgType == kDelayed || a->ts >= now - kMaxAge))
                                      return false;
                                  // Reached by mails the quick scan found old or could not judge.
                                  // One that does not decode gives none and is kept.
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
                                  // The sender is the id inside the content, not the mail's own
                                  // mailId. Other mail types from the same sender stay, as do
                                  // texts that do not decode.
                                  auto n = NoticeOf(t);
                                  return n && n->msgType == kGift && n->id == senderId;
                              }),
               list.end());
    return before - list.size();
}

}  // namespace mail_store
