#pragma once
// What the area files OutsiderIO<Area>.cpp share beside the facade's reply
// handlers: the reply's shape check (a reply nested deeper than the records
// go, or with a list longer than any reply holds, is refused with a log line
// and reaches no handler), and readers of single reply members.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Outlog.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/ResponsePackage.h"

namespace outsider_replies {

using Pkg = std::shared_ptr<ResponsePackage>;
using Handler = std::function<void(Pkg)>;
using Reader = OutsiderIO::Reader;
using ReplyUse = OutsiderIO::ReplyUse;
using NoReply = OutsiderIO::NoReply;

// What the player is told of a reply that could not be read (a refused shape,
// text that is not UTF-8, a record that does not convert).
constexpr const char* kUnreadableText = "The server's answer could not be read, please try again.";

// Deeper than any record (the profile and its fleet reach about 8 levels).
constexpr size_t kMaxDepth = 48;
// Longer than any list a reply carries (a ranking page, a legion feed, a fleet).
constexpr size_t kMaxList = 20000;

// False (and one log line) when the reply nests deeper than kMaxDepth or
// holds a list longer than kMaxList. The line names `path` followed by
// `detail`, put together only when it is written.
bool ShapeOk(const ResponsePackage& p);
bool ShapeOk(const nlohmann::ordered_json& j, std::string_view path, std::string_view detail = {});
bool ShapeOk(const nlohmann::json& j, std::string_view path, std::string_view detail = {});
// The top-level "success" read as a bool; false when missing or not a bool.
bool Success(const ResponsePackage& p);
// The top-level member `name` read by the record rules into `out`; false
// when it is missing, null or does not convert (logged).
template <class T>
bool Member(const ResponsePackage& p, const char* name, T& out) {
    const auto* m = p[name];
    if (!m || m->is_null()) return false;
    kh_record::ReadError err;
    T v{};
    if (!kh_record::ReadRecord(*m, v, &err)) {
        Outlog::Debug("GetResData parse error.... " + p.order + " " + name + "." + err.where + ": " + err.what);
        return false;
    }
    out = std::move(v);
    return true;
}
bool Has(const ResponsePackage& p, const char* name);
// The reply's "errorCode" as an integer; 0 when it has none.
int ErrorCode(const ResponsePackage& p);

template <class T>
std::shared_ptr<T> Parse(const ResponsePackage& p) {
    std::shared_ptr<T> r;
    if (!p.ParseData(r)) return nullptr;
    return r;
}

// The package itself, on "success" true.
Reader PackageIfSuccess(OutsiderIO::PackageCb cb);
// The reply's "success" as a bool, whatever else it carries.
Reader SuccessFlag(std::function<void(bool)> cb);
// A diamond purchase whose refusal carries the server's gold and diamonds
// (spent meanwhile on another device of the account, say): the profile and the
// top bar take them before `reader` runs, so the next press meets the shortage
// pop-up instead of the same refusal.
Reader TakingRefusedBalances(Reader reader);

// OutsiderIO::SendMsg behind the shape check. A reply of a refused shape
// reaches no reader; it, a refusal and an unreadable reply take the "ended
// without reply" road (`noReply`), as do the transport's own ends.
void Send(const std::string& order, Reader reader, bool showLoading, const std::vector<EncoderPack>& packs,
          NoReply noReply = nullptr, bool useLzma = true);

}  // namespace outsider_replies
