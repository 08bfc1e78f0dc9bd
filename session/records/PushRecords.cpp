/*
 * Reads a donation or team payload in two steps: the JSON keys into a private record that mirrors
 * them, then field by field into the DonateRevOp that callers use.
 */
#include "session/records/PushRecords.h"

namespace {

// The keys the server sends for a donation or a team; each is optional.
struct DonatePayload {
    std::string id;
    std::string from;
    std::string name;
    int parts = 0;
    int shipId = 0;
    int moduleIdx = 0;
    int64_t ts = 0;
    int realCount = 0;
    KH_RECORD(DonatePayload, id, from, name, parts, shipId, moduleIdx, ts, realCount)
};

}  // namespace

std::optional<DonateRevOp> ReadDonateRevOp(const nlohmann::json& payload, std::string* why) {
    if (!payload.is_object()) {
        if (why) *why = "not an object";
        return std::nullopt;
    }
    kh_record::ReadError err;
    // A missing key keeps its default, so an empty object gives a valid record of zeros and empty
    // strings.
    auto p = kh_record::ParseRecord<DonatePayload>(payload, &err);
    if (!p) {
        // The reason joins the place of the error and its description.
        if (why) *why = err.where + ": " + err.what;
        return std::nullopt;
    }
    DonateRevOp op;
    op.id = p->id;
    op.from = p->from;
    op.name = p->name;
    op.parts = p->parts;
    op.shipId = p->shipId;
    op.moduleIdx = p->moduleIdx;
    op.donateCount = p->realCount;
    op.ts = p->ts;
    return op;
}
