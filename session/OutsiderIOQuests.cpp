// Lobby operations: quest rewards, finishing a quest, the player and legion
// leagues with their rewards, part donations.
#include "core/GameTime.h"
#include "session/OutsiderIOReplies.h"

using namespace outsider_replies;
using oj = nlohmann::ordered_json;

namespace {

// Sends the quest, league and part-donation operations and turns their replies into callbacks.
// League replies go through the Ordinary reader, while quest and donation-list replies are first
// checked for success and then read member by member. Those readers return Refused without
// success, Unreadable when a required member cannot be read, and Answered otherwise; the callback
// runs only in the last case. An empty callback is tolerated and does not change the result.
EncoderPack P(const char* name, oj value) { return OutsiderIO::Pack(name, std::move(value)); }

// Gold and daily state, only when "success" is true and both are there.
Reader QuestReward(std::function<void(int, std::shared_ptr<Daily>)> cb) {
    return [cb = std::move(cb)](Pkg p) {
        if (!Success(*p)) return ReplyUse::Refused;
        int gold = 0;
        auto daily = std::make_shared<Daily>();
        // Both members must be readable before anything is handed over. With success true and gold
        // 50 but no daily state, the result is Unreadable and the 50 is not reported, so the
        // caller cannot apply half a reward.
        if (!Member(*p, "gold", gold) || !Member(*p, "daily", *daily)) return ReplyUse::Unreadable;
        if (cb) cb(gold, daily);
        return ReplyUse::Answered;
    };
}

// Shared by both list requests below, so a change here affects the two alike.
Reader DonateList(std::function<void(std::vector<DonateReceive>, int64_t)> cb) {
    return [cb = std::move(cb)](Pkg p) {
        if (!Success(*p)) return ReplyUse::Refused;
        std::vector<DonateReceive> donates;
        if (!Member(*p, "donates", donates)) return ReplyUse::Unreadable;
        int64_t ts = 0;
        // The timestamp is optional, unlike the donations: if it cannot be read, the current
        // GameTime value takes its place and the reply still counts as Answered.
        if (!Member(*p, "ts", ts)) ts = GameTime::getTime();
        if (cb) cb(std::move(donates), ts);
        return ReplyUse::Answered;
    };
}

// Works for any record type that converts to ordered JSON, which covers both list element types
// used below. An empty list gives [] and not null.
template <class R>
oj Records(const std::vector<R>& list) {
    oj a = oj::array();
    for (const R& r : list) a.push_back(oj(r));
    return a;
}

}  // namespace

void OutsiderIO::DailyRewardMsg(std::function<void(int, std::shared_ptr<Daily>)> callback, const std::string& id,
                                int idx, NoReply noReply) {
    Send("dailyReward", QuestReward(std::move(callback)), true, {P("id", id), P("idx", idx)}, std::move(noReply));
}

void OutsiderIO::WeeklyRewardMsg(std::function<void(int, std::shared_ptr<Daily>)> callback, const std::string& id,
                                 int idx, NoReply noReply) {
    Send("weeklyReward", QuestReward(std::move(callback)), true, {P("id", id), P("idx", idx)}, std::move(noReply));
}

// Needs only the daily state, not gold, so QuestReward would reject a valid reply that lacks gold.
// That is why it has its own reader.
void OutsiderIO::FinishQuestMsg(RecordCb<Daily> callback, const std::string& id, int idx, NoReply noReply) {
    Send("finishQuest",
         [callback = std::move(callback)](Pkg p) {
             if (!Success(*p)) return ReplyUse::Refused;
             auto daily = std::make_shared<Daily>();
             if (!Member(*p, "daily", *daily)) return ReplyUse::Unreadable;
             if (callback) callback(daily);
             return ReplyUse::Answered;
         },
         true, {P("id", id), P("idx", idx)}, std::move(noReply));
}

void OutsiderIO::GetLeagueData(RecordCb<LeaguePlayers> callback, const std::string& id, NoReply noReply) {
    Send("getLeagueData", Ordinary<LeaguePlayers>(std::move(callback)), false, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::GetClanLeagueData(RecordCb<LeagueClans> callback, const std::string& id, NoReply noReply) {
    Send("getClanLeagueData", Ordinary<LeagueClans>(std::move(callback)), false, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::GetLeagueReward(RecordCb<LeagueReward> callback, const std::string& id, int leagueType,
                                 NoReply noReply) {
    Send("getLeagueReward", Ordinary<LeagueReward>(std::move(callback)), true,
         {P("id", id), P("leagueType", leagueType)}, std::move(noReply));
}

// Parameter names and wire names differ: index is sent as moduleIdx, target as targetId and count
// as donateCount.
void OutsiderIO::DonateStuffMsg(PackageCb callback, const std::string& id, const std::string& target, int shipId,
                                int index, int count, NoReply noReply) {
    // The member answered goes after the part, whatever the parameter order.
    Send("donate", PackageIfSuccess(std::move(callback)), true,
         {P("id", id), P("shipId", shipId), P("moduleIdx", index), P("targetId", target), P("donateCount", count)},
         std::move(noReply));
}

void OutsiderIO::ListDonateMsg(std::function<void(std::vector<DonateReceive>, int64_t)> callback,
                               const std::string& id, const std::vector<DonateOption>& partList, NoReply noReply) {
    Send("listDonate", DonateList(std::move(callback)), false, {P("id", id), P("ids", Records(partList))},
         std::move(noReply));
}

// Sends the same operation and field names as ListDonateMsg; only the element type behind "ids"
// differs.
void OutsiderIO::N_ListDonateMsg(std::function<void(std::vector<DonateReceive>, int64_t)> callback,
                                 const std::string& id, const std::vector<RequestMsg>& partList, NoReply noReply) {
    Send("listDonate", DonateList(std::move(callback)), false, {P("id", id), P("ids", Records(partList))},
         std::move(noReply));
}
