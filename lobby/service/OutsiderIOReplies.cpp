/*
 * Checks the shape of lobby replies and wraps caller callbacks so that they see only replies that
 * pass. Send puts the ShapeOk check in front of any handler, and PackageIfSuccess and SuccessFlag
 * build handlers that reduce a reply to its "success" member. Two OutsiderIO members at the end
 * supply request values, with defaults when their source is not there.
 */
#include "lobby/service/OutsiderIOReplies.h"

#include <utility>

#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "lobby/service/PlayerSession.h"

namespace outsider_replies {

bool ShapeOk(const nlohmann::json& root, const std::string& path) {
    // Walked with an explicit stack: the reply's depth is what is checked.
    std::vector<std::pair<const nlohmann::json*, size_t>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [j, depth] = stack.back();
        stack.pop_back();
        // Only a scalar root can stop here, since the loop below pushes nothing but arrays and
        // objects.
        if (!j->is_structured()) continue;
        if (depth > kMaxDepth) {
            Outlog::Warn("reply refused: " + path + ": nested deeper than " + std::to_string(kMaxDepth));
            return false;
        }
        if (j->is_array() && j->size() > kMaxList) {
            Outlog::Warn("reply refused: " + path + ": a list of " + std::to_string(j->size()) + " elements");
            return false;
        }
        // Children sit one level below their parent: the root is depth 1, a list inside it 2, a
        // list inside that 3.
        for (const auto& e : *j)
            if (e.is_structured()) stack.emplace_back(&e, depth + 1);
    }
    return true;
}

bool ShapeOk(const ResponsePackage& p) { return ShapeOk(p.data, p.order); }

bool Success(const ResponsePackage& p) {
    const nlohmann::json* s = p["success"];
    return s && s->is_boolean() && s->get<bool>();
}

bool Has(const ResponsePackage& p, const char* name) {
    const nlohmann::json* m = p[name];
    return m && !m->is_null();
}

Handler PackageIfSuccess(OutsiderIO::PackageCb cb) {
    return [cb = std::move(cb)](Pkg p) {
        // A failed reply ends silently; cb is not told.
        if (!p || !ShapeOk(*p) || !Success(*p)) return;
        if (cb) cb(p);
    };
}

Handler SuccessFlag(std::function<void(bool)> cb) {
    return [cb = std::move(cb)](Pkg p) {
        if (!p || !cb) return;
        // Unlike PackageIfSuccess, a failed reply is reported, as false.
        cb(Success(*p));
    };
}

void Send(const std::string& order, Handler handler, bool showLoading, const std::vector<EncoderPack>& packs,
          OutsiderIO::NoReply noReply, bool useLzma) {
    // Keeps its own copy of noReply, because the parameter is moved into SendMsg below.
    Handler guarded = [handler = std::move(handler), noReply](Pkg p) {
        if (p && !ShapeOk(*p)) {
            if (noReply) noReply();
            return;
        }
        // A null package skips the shape check and reaches the handler, so handlers must test for
        // null.
        if (handler) handler(std::move(p));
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
