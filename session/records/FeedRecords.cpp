/*
 * Turns feed messages from JSON into typed records and filters the text in them that players see.
 * DecodeFeedMsg picks the record type by "msgType" and returns it as a BaseMsg, whose virtual
 * Filter then reaches the right override; decoding itself does not filter.
 */
#include "session/records/FeedRecords.h"

void ChatMsg::Filter() {
    BaseMsg::Filter();
    msg = FilterText(msg);
}

void SysMsg::Filter() {
    BaseMsg::Filter();
    msg.name = FilterText(msg.name);
}

void AskLegionMsg::Filter() {
    BaseMsg::Filter();
    msg.name = FilterText(msg.name);
}

// BattleRes is a payload, not a message, so BattleResultMsg::Filter has to call this itself.
void BattleRes::Filter() {
    for (auto& p : players) p.name = FilterText(p.name);
}

void BattleResultMsg::Filter() {
    BaseMsg::Filter();
    msg.Filter();
}

namespace {
template <class T>
std::shared_ptr<BaseMsg> As(const nlohmann::ordered_json& j) {
    return kh_record::ParseRecord<T>(j);
}
}  // namespace

std::shared_ptr<BaseMsg> DecodeFeedMsg(const nlohmann::ordered_json& j) {
    if (!j.is_object()) return nullptr;
    auto t = j.find("msgType");
    if (t == j.end()) return nullptr;
    int type = -1;
    kh_record::ReadError err;
    if (!kh_record::ReadValue(*t, type, err)) return nullptr;
    switch (type) {
        case 0: return As<ChatMsg>(j);
        case 1: case 2: case 3: case 4: case 5: case 10: case 11: case 14: return As<SysMsg>(j);
        case 6: {
            auto r = kh_record::ParseRecord<RequestMsg>(j);
            // Filled in when the JSON brings none, so readers need no null check.
            if (r && !r->receive) r->receive = std::make_shared<DonateReceive>();
            return r;
        }
        case 7: case 16: case 17: case 18: return As<AskLegionMsg>(j);
        case 8: return As<TeamBattleMsg>(j);
        case 9: return As<BattleResultMsg>(j);
        default: return nullptr;
    }
}

std::shared_ptr<BaseMsg> DecodeFeedMsg(const std::string& text) {
    // Parsing without exceptions marks bad text as discarded, which becomes a null result.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) return nullptr;
    return DecodeFeedMsg(j);
}
