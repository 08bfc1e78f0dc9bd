#include "session/OutsiderIOReplies.h"

#include "core/TextTool.h"

#include <utility>

#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "session/MasterSeam.h"
#include "session/PlayerSession.h"

namespace outsider_replies {

namespace {

void Refused(std::string_view path, std::string_view detail, const std::string& why) {
    std::string line = "reply refused: ";
    line.append(path).append(detail).append(": ").append(why);
    Outlog::Warn(line);
}

// Walked with an explicit stack: the reply's depth is what is checked, and
// nothing is copied or converted before the check. The stack is kept from
// call to call (the main thread checks every reply and push event).
template <class Json>
bool ShapeOkOf(const Json& root, std::string_view path, std::string_view detail) {
    static thread_local std::vector<std::pair<const Json*, size_t>> stack;
    stack.clear();
    stack.emplace_back(&root, 1);
    while (!stack.empty()) {
        auto [j, depth] = stack.back();
        stack.pop_back();
        if (!j->is_structured()) continue;
        if (depth > kMaxDepth) {
            Refused(path, detail, "nested deeper than " + std::to_string(kMaxDepth));
            return false;
        }
        if (j->is_array() && j->size() > kMaxList) {
            Refused(path, detail, "a list of " + std::to_string(j->size()) + " elements");
            return false;
        }
        for (const auto& e : *j)
            if (e.is_structured()) stack.emplace_back(&e, depth + 1);
    }
    return true;
}

}  // namespace

bool ShapeOk(const nlohmann::ordered_json& j, std::string_view path, std::string_view detail) {
    return ShapeOkOf(j, path, detail);
}
bool ShapeOk(const nlohmann::json& j, std::string_view path, std::string_view detail) {
    return ShapeOkOf(j, path, detail);
}

bool ShapeOk(const ResponsePackage& p) { return ShapeOk(p.data, p.order); }

bool Success(const ResponsePackage& p) {
    const auto* s = p["success"];
    return s && s->is_boolean() && s->get<bool>();
}

bool Has(const ResponsePackage& p, const char* name) {
    const auto* m = p[name];
    return m && !m->is_null();
}

int ErrorCode(const ResponsePackage& p) {
    int code = 0;
    if (!Member(p, "errorCode", code)) return 0;
    return code;
}

Reader PackageIfSuccess(OutsiderIO::PackageCb cb) {
    return [cb = std::move(cb)](Pkg p) {
        if (!p) return ReplyUse::Unreadable;
        if (!Success(*p)) return ReplyUse::Refused;
        if (cb) cb(p);
        return ReplyUse::Answered;
    };
}

Reader SuccessFlag(std::function<void(bool)> cb) {
    return [cb = std::move(cb)](Pkg p) {
        if (!p) return ReplyUse::Unreadable;
        if (cb) cb(Success(*p));
        return ReplyUse::Answered;
    };
}

Reader TakingRefusedBalances(Reader reader) {
    return [reader = std::move(reader)](Pkg p) {
        auto player = PlayerSession::Profile();
        if (p && player && !Success(*p)) {
            int gem = 0, gold = 0;
            const bool hasGem = Member(*p, "gem", gem), hasGold = Member(*p, "gold", gold);
            if (hasGem) player->SetGem(gem);
            if (hasGold) player->SetGold(gold);
            if (hasGem || hasGold) MasterSeam::RefreshTopCurrency();
        }
        return reader ? reader(p) : ReplyUse::Answered;
    };
}

namespace {
// The warning tip of a reply that could not be read, and its log line.
constexpr const char* kUnreadableHint = kUnreadableText;

void ShowUnreadable(const std::string& order) {
    Outlog::Warn("lobby: the reply to " + order + " could not be read; the screen says so");
    // The warning tip a refusal's hint takes: in the legion window while one
    // is open, otherwise on the lobby root (a mailbox or feed read in the
    // background is no emptier than its reply, and says so).
    engine::Transform* at = TextTool::legionMessageArea ? TextTool::legionMessageArea() : nullptr;
    if (!at && MasterSeam::messageArea) at = MasterSeam::messageArea();
    TextTool::Instance().ShowWarnTip(at, kUnreadableHint, {});
}
}  // namespace

void Send(const std::string& order, Reader reader, bool showLoading, const std::vector<EncoderPack>& packs,
          NoReply given, bool useLzma) {
    // A reply that cannot be read leaves no screen looking merely empty.
    NoReply noReply = [given, order](const LobbyEnd& end) {
        if (end.kind == LobbyEnd::Kind::Unreadable) ShowUnreadable(order);
        given(end);
    };
    Handler guarded = [reader = std::move(reader), noReply, order](Pkg p) {
        ReplyUse use = ReplyUse::Unreadable;
        if (p && ShapeOk(*p)) use = reader ? reader(p) : ReplyUse::Answered;
        if (use == ReplyUse::Answered) return;
        LobbyEnd end;
        end.path = order;
        if (use == ReplyUse::Refused) {
            end.kind = LobbyEnd::Kind::Refused;
            end.errorCode = ErrorCode(*p);
        }
        noReply(end);
    };
    OutsiderIO::SendMsg(useLzma, order, std::move(guarded), showLoading, packs, std::move(noReply));
}

}  // namespace outsider_replies

nlohmann::ordered_json OutsiderIO::ServerListValue() {
    nlohmann::ordered_json list = regionLatencies ? regionLatencies() : nlohmann::ordered_json::array();
    if (!list.is_array()) list = nlohmann::ordered_json::array();
    return list;
}

int OutsiderIO::MatchRegionValue() {
    auto p = PlayerSession::Profile();
    return p ? p->GetMatchRegion() : 0;
}
