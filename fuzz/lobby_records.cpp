// Lobby reply decoding: any text a lobby server could answer, read into the
// reply records the operations use, then walked by the queries that read
// those records (chest counts, team members, profile badges). The first
// byte picks the record.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/OutsiderIOReplies.h"
#include "session/Player.h"
#include "session/ResponsePackage.h"
#include "session/records/ReplyRecords.h"

namespace {

// T is fixed by the pointer's type, so one template gives a reader with the same signature for
// each record. The record is dropped on return: only the decoding itself is exercised.
template <class T>
void Read(const ResponsePackage& p) {
    std::shared_ptr<T> r;
    p.ParseData(r);
}

// Reads the same package as several records in turn. Each block tests its own result, so a package
// that fails as one record still reaches the blocks after it.
void Walk(const ResponsePackage& p) {
    // The bonus is tested separately, because a reply can parse and still carry none.
    if (auto b = outsider_replies::Parse<OpenChestRes>(p); b && b->bonus) b->bonus->GetChestsData({"a", "b", "c"});
    if (auto t = outsider_replies::Parse<TeamBattleMsg>(p)) t->Init();
    if (auto d = outsider_replies::Parse<Daily>(p)) {
        d->GetFreeCountDownTime(0);
        d->CheckIsRefresh(0);
    }
    if (auto pl = outsider_replies::Parse<Player>(p)) {
        pl->GetAchieveNum();
        pl->GetSignNum();
        pl->GetShipEnhanceNum();
        pl->GetShipUpdateNum();
        pl->GetNewShipNum();
        pl->GetViewCrewDic();
        pl->CheckCrewOpen(-1);
        pl->CheckArenaRoadHasReward();
        pl->CheckGuideFinish("build");
        pl->SetGameGuide("crew");
    }
    std::map<std::string, std::string> teamData;
    outsider_replies::Member(p, "teamData", teamData);
    std::vector<DonateReceive> donates;
    outsider_replies::Member(p, "donates", donates);
}

const std::vector<std::function<void(const ResponsePackage&)>>& Readers() {
    // Built on the first call and reused for later inputs. Position matters: adding or reordering
    // entries changes which reader a stored input reaches.
    static const std::vector<std::function<void(const ResponsePackage&)>> readers = {
        Read<OrderRes>, Read<IAPRes>, Read<SocialRes>, Read<ChangeNameRes>, Read<PollingMatchRes>,
        Read<ListRoomsRes>, Read<GetRoomRes>, Read<GetRoomNoticeRes>, Read<ChallengeRes>, Read<ListReplaysRes>,
        Read<GetNoticeContent>, Read<GetCheckinRewardRes>, Read<GetPlayerRewardRes>, Read<OpenChestRes>,
        Read<BuyChestRes>, Read<RefreshShopRes>, Read<UpgradeShipRes>, Read<AchievementRes>, Read<CrewBuyRes>,
        Read<CrewDeployRes>, Read<TopPlayers>, Read<TopClans>, Read<LeaguePlayers>, Read<LeagueClans>,
        Read<ClanList>, Read<ClanInfo>, Read<PlayerList>, Read<TeamBattleMsg>, Read<TeamBattleMsgList>,
        Read<CreateTeamRes>, Read<Player>, Read<SpanInfo>, Walk,
    };
    return readers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A one-byte input leaves this text empty, which is not valid JSON and so ends at the
    // discarded check.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return 0;
    auto pkg = ResponsePackage::FromParsed("fuzz", std::move(parsed));
    if (!pkg || !outsider_replies::ShapeOk(*pkg)) return 0;
    const auto& readers = Readers();
    // The modulo keeps the index in range: with 33 entries, byte 65 gives 32, the last one, Walk.
    readers[data[0] % readers.size()](*pkg);
    return 0;
}
