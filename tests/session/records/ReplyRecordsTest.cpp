/*
 * Checks how server replies become records, what the records derive from their fields, and how
 * request records are written back as JSON. Most tests convert a literal reply through Read, where
 * a wrong shape gives a null record instead of a partly filled one. The tests on member order go
 * through ResponsePackage, as a login or team reply would. Tests that change the global text
 * filter save its settings first and restore them at the end.
 */
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/TextTool.h"
#include "session/ResponsePackage.h"
#include "session/records/ReplyRecords.h"

namespace {

using nlohmann::json;

// Text that is not JSON at all throws from json::parse before the conversion starts. This json
// type sorts object members by key, so Read cannot show whether a reply's order is kept.
template <class T>
std::shared_ptr<T> Read(const char* text) {
    return kh_record::ParseRecord<T>(json::parse(text));
}

TEST(ReplyRecords, MembersFillFieldsByExactName) {
    // A number sent as text still fills an integer field, an unknown member such as "extra" is
    // ignored, and absent fields keep 0 or empty.
    auto r = Read<ChangeNameRes>(R"({"success":true,"Name":"X","name":"Ann","gem":"12","extra":[1]})");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->success);
    EXPECT_EQ(r->name, "Ann");  // "Name" differs in case and fills nothing
    EXPECT_EQ(r->gem, 12);
    EXPECT_EQ(r->renameTime, 0);
    EXPECT_TRUE(r->region.empty());
}

TEST(ReplyRecords, MissingSubRecordsAreNoneAndPresentOnesFilled) {
    // An explicit null counts as absent, like "daily" here. The same holds inside list elements:
    // the chest has no festival, yet its other fields are filled.
    auto r = Read<OpenChestRes>(R"({"success":true,"bonus":{"chests":[{"quality":2,"ts":"1700000000"}]},"daily":null})");
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->bonus);
    ASSERT_EQ(r->bonus->chests.size(), 1u);
    EXPECT_EQ(r->bonus->chests[0].ts, 1700000000);
    EXPECT_FALSE(r->bonus->chests[0].festival);
    EXPECT_FALSE(r->dock);
    EXPECT_FALSE(r->daily);
    EXPECT_FALSE(r->packContent);
}

// Replies of the wrong shape fail the whole conversion: the handler then
// calls nothing.
TEST(ReplyRecords, WrongShapesFailTheConversion) {
    const char* bad[] = {
        R"({"bonus":[1,2]})",                         // a list where a record belongs
        R"({"bonus":{"chests":{"a":1}}})",            // an object where a list belongs
        R"({"gem":"many"})",                          // a text that is no number
        R"({"gem":4294967296})",                      // out of the field's range
        R"({"dock":{"ships":[{"modules":[1,"x"]}]}})",  // deep inside a list
    };
    // One bad value is enough, however deep it sits; the result is null, not an exception.
    for (const char* text : bad) EXPECT_FALSE(Read<OpenChestRes>(text)) << text;
    EXPECT_FALSE(Read<OpenChestRes>("[1,2]"));
}

TEST(ReplyRecords, FreeCountDownAroundTheRefresh) {
    Daily d;
    // The countdown is the refresh time minus now and goes negative afterwards. The refresh is due
    // at the very second it reaches 0, not one later.
    d.refreshTs = 1000;
    EXPECT_EQ(d.GetFreeCountDownTime(999), 1);
    EXPECT_EQ(d.GetFreeCountDownTime(1000), 0);
    EXPECT_EQ(d.GetFreeCountDownTime(1001), -1);
    EXPECT_FALSE(d.CheckIsRefresh(999));
    EXPECT_TRUE(d.CheckIsRefresh(1000));
}

TEST(ReplyRecords, ChestsDataCountsNonEmptySlotsByQuality) {
    // Two chests of quality 0 give wood "2". The only silver one is marked empty, so silver gets
    // no entry instead of a "0". Qualities 9 and -1 lie outside the three names.
    auto b = Read<Bonus>(R"({"chests":[{"quality":0},{"quality":0},{"quality":1,"empty":true},{"quality":2},
                                        {"quality":9},{"quality":-1}]})");
    ASSERT_TRUE(b);
    auto data = b->GetChestsData({"wood", "silver", "gold"});
    ASSERT_EQ(data.size(), 2u);  // qualities the table does not name are skipped
    EXPECT_EQ(data[0], std::make_pair(std::string("wood"), std::string("2")));
    EXPECT_EQ(data[1], std::make_pair(std::string("gold"), std::string("1")));
}

TEST(ReplyRecords, TeamMembersFromTheirTexts) {
    // Each member's value is itself a JSON text that Init parses. A text that does not parse, or
    // that holds a list, drops that member only; Init returns false here and still keeps "a".
    auto t = Read<TeamBattleMsg>(
        R"({"success":true,"teamId":"t1|c1|","leader":{"a":"{\"name\":\"A\",\"shipId\":2,\"active\":[true]}","b":"not json","c":"[1]"}})");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->Init());
    ASSERT_EQ(t->teamData.size(), 1u);
    EXPECT_EQ(t->teamData["a"].name, "A");
    EXPECT_EQ(t->teamData["a"].shipId, 2);
}

TEST(ReplyRecords, TheTeamIdGivesTheLeaderAndTheJoinCode) {
    struct Case {
        const char* id;
        const char* leader;
        const char* code;
    } cases[] = {
        {"p1|c9|4711", "p1", "4711"},
        {"p1|c9|", "p1", ""},
        {"solo", "solo", "solo"},  // without "|" the id is both
        {"|c9|7", "", "7"},
    };
    // The leader is the part before the first "|" and the join code the part after the last, so
    // "p1|c9|" has an empty code and "|c9|7" an empty leader.
    for (const Case& c : cases) {
        TeamBattleMsg m;
        m.teamId = c.id;
        m.leader["other"] = R"({"name":"O"})";  // the leader is never guessed from the members
        m.Init();
        EXPECT_EQ(m.GetRealTeamId(), c.leader) << c.id;
        EXPECT_EQ(m.GetPassWord(), c.code) << c.id;
    }
}

TEST(ReplyRecords, TeamMemberNamesAreFilteredOnlyWhileTheFilterIsOn) {
    TextTool& text = TextTool::Instance();
    const auto saved = text.checkText;
    // The filter depends on global state, so all three settings are saved before the first change.
    const bool savedNeed = text.needFilter, savedSwitch = GameConfig::LANGUAGE_FILTER;
    text.needFilter = true;
    text.checkText = {"bad"};
    TeamPlayerMsg m;
    m.name = "bad";
    // The text tool's own switch is already on, so this one alone keeps the name as it is. Once
    // both are on, the listed word becomes one star per letter.
    GameConfig::LANGUAGE_FILTER = false;
    m.Filter();
    EXPECT_EQ(m.name, "bad");
    GameConfig::LANGUAGE_FILTER = true;
    m.Filter();
    EXPECT_EQ(m.name, "***");
    m.name.clear();
    m.Filter();
    EXPECT_EQ(m.name, "");
    text.checkText = saved;
    text.needFilter = savedNeed;
    GameConfig::LANGUAGE_FILTER = savedSwitch;
}

// Maps are walked in the server's member order: the owned crew of the
// profile, and the team's leader (the last entry of "leader").
TEST(ReplyRecords, TheOwnedCrewAndTheTeamLeaderKeepTheReplysOrder) {
    // The keys are deliberately out of alphabetical order, so a sorted map anywhere on the way
    // would fail. The deck seats one "mid" and one "zeta", which leaves 4 - 1 = 3 and 2 - 1 = 1
    // free.
    auto pkg = ResponsePackage::Create("login", R"({"ts":1,"success":true,"id":"p1",
        "item":{"crew":{"zeta":2,"alpha":1,"mid":4}},"crew":{"decks":[{"crews":["mid","zeta"]}]},
        "shopItems":{"pack9":99,"gems1":1}})");
    ASSERT_TRUE(pkg);
    std::shared_ptr<Player> p;
    ASSERT_TRUE(pkg->ParseData(p));
    std::vector<std::string> owned, free, shop;
    for (const auto& [key, n] : p->GetCrewDic()) owned.push_back(key);
    for (const auto& [key, n] : p->GetViewCrewDic()) free.push_back(key + "=" + std::to_string(n));
    for (const auto& [key, n] : p->shopItems) shop.push_back(key);
    EXPECT_EQ(owned, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(free, (std::vector<std::string>{"zeta=1", "alpha=1", "mid=3"}));
    EXPECT_EQ(shop, (std::vector<std::string>{"pack9", "gems1"}));

    // The team id names "zed", but the last entry is "amy", and leaderId follows the entry.
    // Sorting would put "zed" last and change the leader.
    auto team = ResponsePackage::Create("getTeam", R"({"ts":1,"success":true,"teamId":"zed|c1|",
        "leader":{"zed":"{\"name\":\"Z\",\"arena\":3}","amy":"{\"name\":\"A\",\"arena\":5}"}})");
    ASSERT_TRUE(team);
    std::shared_ptr<TeamBattleMsg> t;
    ASSERT_TRUE(team->ParseData(t));
    EXPECT_TRUE(t->Init());
    EXPECT_EQ(t->leaderId, "amy");
    std::vector<std::string> members;
    for (const auto& [id, m] : t->teamData) members.push_back(id + ":" + m.name);
    EXPECT_EQ(members, (std::vector<std::string>{"zed:Z", "amy:A"}));
}

TEST(ReplyRecords, RequestRecordsWriteTheirFieldsInOrder) {
    RequestMsg card;
    card.msgType = 6;
    card.idx = 4;
    card.shipId = 1;
    // The ordered type keeps the keys as they were written. Fields left unset are written too, so
    // the full list appears although only three were filled.
    nlohmann::ordered_json j = card;
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"msgType", "idx", "id", "name", "ts", "ttl", "destory", "shipId", "index",
                                               "max", "receive"}));
    OrderStruct o;
    o.receipt = "r";
    // Unset fields go out as null and are not left out. The whole text is compared, so key order
    // and spelling are part of the check.
    EXPECT_EQ(nlohmann::ordered_json(o).dump(),
              R"({"iapType":null,"productKey":null,"transcationId":null,"receipt":"r","times":null,"transKey":null})");
}

}  // namespace
