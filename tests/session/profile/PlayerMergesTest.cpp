// The profile's merges of shop, chest, crew, road and league replies (a table
// of replies with and without their members: a missing number is never
// taken as 0), the notice texts fetched when the notice ids or the language
// changed, and the crew line-ups saved on the device sent to the server.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/TextTool.h"
#include "engine/Testing.h"
#include "session/HttpConnection.h"
#include "session/Player.h"
#include "session/records/ReplyRecords.h"
#include "session/ResponsePackage.h"
#include "session/LobbyMarks.h"
#include "session/PlayerSession.h"

namespace {

using json = nlohmann::ordered_json;

// A profile record as JSON, for comparing whole records.
template <class T>
json J(const T& record) {
    // Turns a record back into JSON so that two states can be compared whole. ordered_json objects
    // with the same members in another order are unequal, which is why some checks below convert
    // to plain nlohmann::json first.
    return kh_record::ValueToJson<json>(record);
}

// Builds a reply record from literal text. EXPECT is used because ASSERT needs a function
// returning void; a text that does not parse fails the test and gives a default record.
template <class R>
R Read(const char* text) {
    auto r = kh_record::ParseRecord<R>(json::parse(text));
    EXPECT_TRUE(r) << text;
    return r ? *r : R{};
}

// The starting state that the merge checks count from: 100 gold, 50 gems, 7 crystals, one ship,
// and two decks with the second seat of A empty. daily is left unset, so a check can tell that a
// merge filled it in. Each call builds a new player, so a fresh Profile() also serves as the
// expected old state.
std::shared_ptr<Player> Profile() {
    auto p = std::make_shared<Player>();
    p->id = "p1";
    p->gold = 100;
    p->gem = 50;
    p->crystal = 7;
    p->deniedIAP = true;
    p->dock = json::parse(R"({"current":0,"ships":[{"level":1}]})").get<Dock>();
    p->statistic = json::parse(R"({"score":10})");
    p->crew = json::parse(R"({"decks":[{"name":"A","crews":["c1",""]},{"name":"B","crews":["c2"]}]})").get<Crew>();
    p->item = json::parse(R"({"repair":1})").get<Item>();
    p->extData = json::parse(R"({"pack":{"new1":[1]}})");
    p->checkinDate = json::parse(R"({"day":1})");
    return p;
}

// Replaces two outward calls of the merges with recorders: spent takes the gems a merge counts as
// paid, and reveals takes the chest with the gold, gems and dock passed along with it.
struct Merges : ::testing::Test {
    std::vector<int> spent;
    struct Reveal {
        json chest;
        int gold, gem;
        json dock;
    };
    std::vector<Reveal> reveals;
    void SetUp() override {
        // These hooks are static on Player, so the lambdas holding this would outlive the fixture
        // if TearDown did not clear them.
        Player::trackDiamondSpent = [this](int n) { spent.push_back(n); };
        Player::revealChest = [this](const SpecialChest& c, int gold, int gem, const json& dock) {
            reveals.push_back({kh_record::RecordToJson<json>(c), gold, gem, dock});
        };
        Player::propHasChange = false;
    }
    void TearDown() override {
        Player::trackDiamondSpent = nullptr;
        Player::revealChest = nullptr;
    }
};

// New mailbox rewards raise the top bar's mail mark; a reply without them does not.
TEST_F(Merges, MailboxRewardsRaiseTheTopBarsMailMark) {
    auto p = Profile();
    TopInfoMarks::emailMarkRefresh = false;
    p->UpdatePlayerRewardInfo(Read<GetPlayerRewardRes>(R"({"gold":5})"));
    EXPECT_FALSE(TopInfoMarks::emailMarkRefresh);
    // An empty reward array still raises the mark: what counts is that the member is present, not
    // that it holds anything.
    p->UpdatePlayerRewardInfo(Read<GetPlayerRewardRes>(R"({"reward":[]})"));
    EXPECT_TRUE(TopInfoMarks::emailMarkRefresh);
    EXPECT_EQ(p->reward, json::array());
    TopInfoMarks::emailMarkRefresh = false;
}

// A reply as the transport reads it (the server's member order kept).
template <class R>
R FromReply(const std::string& text) {
    auto pkg = ResponsePackage::Create("op", text);
    std::shared_ptr<R> r;
    EXPECT_TRUE(pkg && pkg->ParseData(r)) << text;
    return r ? *r : R{};
}

// Before: the ship record had no part-pack offers ("pack"), "cooldown" or
// "times", and the crew record no recruit counters ("rate") or "current",
// so every merge of a fleet or crew reply dropped them.
TEST_F(Merges, FleetAndCrewMergesKeepPackOffersRecruitCountersAndTheCrewOrder) {
    // One text serves the seven merges below, each reading it as the record type it expects. The
    // crew items stand as zeta, alpha, mid because a container that sorts its keys would return
    // alpha, mid, zeta and be noticed.
    const std::string reply = R"({"ts":1,"success":true,"gold":1,"gem":60,"dust":3,
        "dock":{"current":0,"ships":[{"cooldown":30,"active":[true,false,false,false],
            "pack":[true,false,false,true],"level":2,"modules":[5,0,0,0],"times":4,"deckIdx":1}]},
        "crew":{"current":2,"caption":{"level":1,"exp":10},"decks":[{"name":"A","crews":["alpha",""]}],"rate":[7,10]},
        "item":{"repair":0,"crew":{"zeta":1,"alpha":2,"mid":3}},
        "packContent":{"gold":1,"gem":0,"chest":{"quality":1}}})";
    struct Case {
        const char* what;
        std::function<void(Player&)> apply;
        // Which parts of the profile the case is checked for; a false flag means that part is not
        // looked at, not that it must stay unchanged.
        bool dock, crew, item;
    } cases[] = {
        {"ship build", [&](Player& p) { p.UpdateShipInfo(FromReply<UpgradeShipRes>(reply)); }, true, true, false},
        {"part sale", [&](Player& p) { p.UpdateSellModule(FromReply<UpgradeShipRes>(reply)); }, true, false, false},
        {"part purchase", [&](Player& p) { p.UpdateModuleInfo(FromReply<BuyModuleRes>(reply)); }, true, false, false},
        {"chest opening", [&](Player& p) { p.UpdateOpenInfo(FromReply<OpenChestRes>(reply)); }, true, false, false},
        {"shop refresh", [&](Player& p) { p.UpdateShopInfo(FromReply<RefreshShopRes>(reply)); }, true, false, false},
        {"crew draw", [&](Player& p) { p.UpdateCrewBuyInfo(FromReply<CrewBuyRes>(reply)); }, false, true, true},
        {"crew sale", [&](Player& p) { p.UpdateCrewDealInfo(FromReply<CrewDealRes>(reply)); }, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Profile();
        c.apply(*p);
        if (c.dock) {
            // Has to be a copy: J returns a temporary, and a reference to an element inside it
            // would dangle after this line.
            const json ship = J(p->dock)["ships"][0];
            EXPECT_EQ(ship["pack"], json::parse("[true,false,false,true]"));
            EXPECT_EQ(ship["cooldown"], 30);
            EXPECT_EQ(ship["times"], 4);
            EXPECT_EQ(ship["deckIdx"], 1);
        }
        if (c.crew) {
            EXPECT_EQ(J(p->crew)["rate"], json::parse("[7,10]"));
            EXPECT_EQ(J(p->crew)["current"], 2);
        }
        if (c.item) {
            std::vector<std::string> owned, free;
            for (const auto& [key, n] : p->GetCrewDic()) owned.push_back(key);
            for (const auto& [key, n] : p->GetViewCrewDic()) free.push_back(key);
            EXPECT_EQ(owned, (std::vector<std::string>{"zeta", "alpha", "mid"}));
            EXPECT_EQ(free, (std::vector<std::string>{"zeta", "alpha", "mid"}));  // one alpha seated, one free
            EXPECT_EQ(p->GetViewCrewDic().at("alpha"), 1);
        }
    }
}

TEST_F(Merges, EachMergeTakesWhatTheReplyCarriesAndKeepsTheRest) {
    const json oldDock = J(Profile()->dock), oldCrew = J(Profile()->crew);
    struct Case {
        const char* what;
        std::function<void(Player&)> apply;
        std::function<void(const Player&, Merges&)> check;
    } cases[] = {
        {"crew draw", [](Player& p) { p.UpdateCrewBuyInfo(Read<CrewBuyRes>(
                          R"({"gold":90,"gem":40,"item":{"repair":5},"daily":{"battleReward":3},"crew":{"decks":[]}})")); },
         [](const Player& p, Merges& t) {
             EXPECT_EQ(p.gold, 90);
             EXPECT_EQ(p.gem, 40);
             // The gem count drops from 50 to 40, and the difference of 10 is reported as spent.
             EXPECT_EQ(t.spent, std::vector<int>{10});
             EXPECT_EQ(J(p.item)["repair"], 5);
             EXPECT_EQ(p.daily->battleReward, 3);
             EXPECT_EQ(J(p.crew)["decks"], json::array());
         }},
        {"crew placing", [](Player& p) { p.UpdateCrewDeployInfo(Read<CrewDeployRes>(R"({"crew":{"decks":[]}})")); },
         [](const Player& p, Merges&) { EXPECT_EQ(J(p.crew)["decks"], json::array()); }},
        {"crew placing, empty reply", [](Player& p) { p.UpdateCrewDeployInfo(Read<CrewDeployRes>(R"({"success":true})")); },
         [&](const Player& p, Merges&) { EXPECT_EQ(J(p.crew), oldCrew); }},
        {"item purchase", [](Player& p) { p.UpdateItemInfo(Read<BuyItemRes>(R"({"gem":45,"item":{"repair":4}})")); },
         [](const Player& p, Merges& t) {
             EXPECT_EQ(p.gem, 45);
             EXPECT_EQ(t.spent, std::vector<int>{5});
             EXPECT_EQ(J(p.item)["repair"], 4);
         }},
        {"item purchase, empty reply", [](Player& p) { p.UpdateItemInfo(Read<BuyItemRes>(R"({"success":true})")); },
         [](const Player& p, Merges& t) {
             EXPECT_EQ(p.gem, 50);
             // If the missing gem were read as 0, the balance would fall to 0 and 50 would be
             // reported as spent.
             EXPECT_TRUE(t.spent.empty());
             EXPECT_EQ(J(p.item)["repair"], 1);
         }},
        {"crew draw, empty reply", [](Player& p) { p.UpdateCrewBuyInfo(Read<CrewBuyRes>(R"({"success":true})")); },
         [&](const Player& p, Merges& t) {
             EXPECT_EQ(p.gold, 100);
             EXPECT_EQ(p.gem, 50);
             EXPECT_TRUE(t.spent.empty());
             EXPECT_EQ(J(p.item)["repair"], 1);
             EXPECT_FALSE(p.daily);
             EXPECT_EQ(J(p.crew), oldCrew);
         }},
        {"deck rename", [](Player& p) { p.UpdateCrewDeckName(Read<CrewRenameRes>(R"({"deckIdx":1,"name":"Night"})")); },
         [](const Player& p, Merges&) {
             EXPECT_EQ(J(p.crew)["decks"][1]["name"], "Night");
             EXPECT_EQ(J(p.crew)["decks"][0]["name"], "A");
         }},
        {"deck rename outside the decks",
         [](Player& p) {
             // With two decks the valid indexes are 0 and 1, so 2 is the first one past the end
             // and -1 lies below the start. The last call has a valid index but no name, and must
             // not blank the name A.
             p.UpdateCrewDeckName(Read<CrewRenameRes>(R"({"deckIdx":2,"name":"X"})"));
             p.UpdateCrewDeckName(Read<CrewRenameRes>(R"({"deckIdx":-1,"name":"X"})"));
             p.UpdateCrewDeckName(Read<CrewRenameRes>(R"({"name":"X"})"));  // no number: not deck 0
             p.UpdateCrewDeckName(Read<CrewRenameRes>(R"({"deckIdx":0})"));
         },
         [&](const Player& p, Merges&) { EXPECT_EQ(J(p.crew), oldCrew); }},
        {"shop refresh",
         [](Player& p) { p.UpdateShopInfo(Read<RefreshShopRes>(
             R"({"deniedIAP":false,"dock":{"current":1,"ships":[]},"checkinDate":{"day":2},"festivalEvent":{"name":"F"}})")); },
         [](const Player& p, Merges&) {
             // The reply carries an explicit false, which is taken; in the empty reply below the
             // member is missing and the old true stays. The record has to keep the two apart.
             EXPECT_FALSE(p.deniedIAP);
             EXPECT_EQ(J(p.dock)["current"], 1);
             EXPECT_TRUE(Player::propHasChange);
             EXPECT_EQ(p.checkinDate["day"], 2);
             EXPECT_EQ(p.festivalEvent["name"], "F");
         }},
        {"shop refresh, empty reply", [](Player& p) { p.UpdateShopInfo(Read<RefreshShopRes>("{}")); },
         [&](const Player& p, Merges&) {
             EXPECT_TRUE(p.deniedIAP);
             EXPECT_EQ(J(p.dock), oldDock);
             EXPECT_FALSE(Player::propHasChange);
             EXPECT_EQ(p.checkinDate["day"], 1);
         }},
        {"chest opening",
         [](Player& p) { p.UpdateOpenInfo(Read<OpenChestRes>(
             R"({"packContent":{"chest":{"quality":2}},"gold":300,"gem":20,"dock":{"current":4,"ships":[]},)"
             R"("bonus":{"chests":[]}})")); },
         [&](const Player& p, Merges& t) {
             ASSERT_EQ(t.reveals.size(), 1u);
             EXPECT_EQ(t.reveals[0].chest["quality"], 2);
             EXPECT_EQ(t.reveals[0].gold, 100);  // what the player had before
             EXPECT_EQ(t.reveals[0].gem, 50);
             // The hook gets the state from before the merge: 100 gold, 50 gems and the old dock,
             // while the profile ends with 300, 20 and a dock whose current is 4.
             EXPECT_EQ(t.reveals[0].dock, oldDock);
             EXPECT_EQ(p.gold, 300);
             EXPECT_EQ(p.gem, 20);
             EXPECT_EQ(J(p.dock)["current"], 4);
             EXPECT_TRUE(p.bonus.has_value());
         }},
        {"chest opening without pack or numbers", [](Player& p) { p.UpdateOpenInfo(Read<OpenChestRes>(R"({"success":true})")); },
         [&](const Player& p, Merges& t) {
             EXPECT_TRUE(t.reveals.empty());
             EXPECT_EQ(p.gold, 100);
             EXPECT_EQ(p.gem, 50);
             EXPECT_EQ(J(p.dock), oldDock);
         }},
        {"chest purchase",
         [](Player& p) { p.UpdateBuyInfo(Read<BuyChestRes>(
             R"({"packContent":{"chest":{"quality":1}},"gem":45,"extData":{"pack":{"new1":[2]}},"daily":{"battleReward":1}})")); },
         [](const Player& p, Merges& t) {
             EXPECT_EQ(t.reveals.size(), 1u);
             EXPECT_EQ(p.gold, 100);
             EXPECT_EQ(p.gem, 45);
             EXPECT_EQ(p.extData["pack"]["new1"][0], 2);
             EXPECT_TRUE(p.daily.has_value());
         }},
        {"store purchase without pack contents",
         [](Player& p) { p.UpdateIpaInfo(Read<IAPRes>(R"({"gold":999,"gem":999,"extData":{"pack":{"new1":[9]}}})")); },
         [](const Player& p, Merges& t) {
             // Without packContent the gold, gem and extData are passed over although the reply
             // carries them, so neither 999 nor the 9 may reach the profile.
             EXPECT_EQ(p.gold, 100);
             EXPECT_EQ(p.gem, 50);
             EXPECT_EQ(p.extData["pack"]["new1"][0], 1);
             EXPECT_TRUE(t.reveals.empty());
         }},
        {"store purchase of diamonds (no chest)",
         [](Player& p) { p.UpdateIpaInfo(Read<IAPRes>(R"({"packContent":{"gem":500},"gem":550})")); },
         [&](const Player& p, Merges& t) {
             // packContent is present, so the gem balance is taken, but it holds no chest and
             // nothing is revealed.
             EXPECT_TRUE(t.reveals.empty());
             EXPECT_EQ(p.gem, 550);
             EXPECT_EQ(p.gold, 100);
             EXPECT_EQ(J(p.dock), oldDock);
         }},
        {"store purchase of a chest",
         [](Player& p) { p.UpdateIpaInfo(Read<IAPRes>(R"({"packContent":{"chest":{"quality":3}},"gold":150})")); },
         [](const Player& p, Merges& t) {
             EXPECT_EQ(t.reveals.size(), 1u);
             EXPECT_EQ(p.gold, 150);
         }},
        {"trophy road",
         [](Player& p) { p.UpdateRoadInfo(Read<GetRoadRewardRes>(R"({"statistic":{"road":3},"dock":{"current":2,"ships":[]}})")); },
         [](const Player& p, Merges&) {
             EXPECT_EQ(p.statistic["road"], 3);
             EXPECT_EQ(J(p.dock)["current"], 2);
         }},
        {"trophy road, empty reply", [](Player& p) { p.UpdateRoadInfo(Read<GetRoadRewardRes>("{}")); },
         [&](const Player& p, Merges&) {
             EXPECT_EQ(p.statistic["score"], 10);
             EXPECT_EQ(J(p.dock), oldDock);
         }},
        {"league data", [](Player& p) { p.UpdateLeagueDataInfo(Read<LeaguePlayers>(R"({"crystal":12,"statistic":{"score":4}})")); },
         [](const Player& p, Merges&) {
             EXPECT_EQ(p.crystal, 12);
             EXPECT_EQ(p.statistic["score"], 4);
         }},
        {"league data without crystals", [](Player& p) { p.UpdateLeagueDataInfo(Read<LeaguePlayers>(R"({"players":[]})")); },
         [](const Player& p, Merges&) {
             EXPECT_EQ(p.crystal, 7);
             EXPECT_EQ(p.statistic["score"], 10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so the recorders and the static flag are cleared
        // per case. Otherwise a check such as reveals.size() being 1 would count entries of
        // earlier cases.
        spent.clear();
        reveals.clear();
        Player::propHasChange = false;
        auto p = Profile();
        c.apply(*p);
        c.check(*p, *this);
    }
}

// The lobby answered by hand, the settings store in a fresh folder.
struct Stored : ::testing::Test {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    std::shared_ptr<Player> pd = Profile();
    // sent records the requests that reach the transport, and pending keeps their reply callbacks.
    // A request stays on its way until a test calls its callback, which lets other changes happen
    // in between.
    std::vector<std::pair<std::string, json>> sent;
    std::vector<HttpConnection::Reply> pending;
    int mailMarks = 0;

    void SetUp() override {
        // The engine comes first because the data path is taken from it, and the path is set
        // before the file store is built again and initialised, so that the store works in this
        // test's folder.
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        FileSystem::dataPathOverride = eng->dataDir().string();
        GameConfig::ResetDefaults();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        KeelhornFileMgr::Instance().SetPlayerData(pd);
        KeelhornFileMgr::onEmailMarkRefresh = [this] { ++mailMarks; };
        HttpConnection::DestroyInstance();
        PlayerSession::player = pd;
        GameTime::timeDif = 0;
        // The fixed clock of 1,700,000,000,000 ms equals the 1,700,000,000 s that Answer puts in
        // ts, so local and server time agree and the test does not depend on the real date.
        GameTime::utcMsClock = [] { return int64_t{1'700'000'000'000}; };
        TextTool::Instance().currentLanguage = "en";
        HttpConnection::transport = [this](const std::string& path, const json& body, HttpConnection::Reply done) {
            sent.emplace_back(path, body);
            pending.push_back(std::move(done));
        };
    }
    void TearDown() override {
        // The hooks hold this and are cleared before anything is destroyed. The file store goes
        // before the engine that supplies its folder, and the path override is dropped last.
        HttpConnection::transport = nullptr;
        KeelhornFileMgr::onEmailMarkRefresh = nullptr;
        PlayerSession::player = nullptr;
        GameTime::utcMsClock = nullptr;
        HttpConnection::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        GameConfig::ResetDefaults();
        eng.reset();
        FileSystem::dataPathOverride.clear();
    }
    void Pump() {
        for (int i = 0; i < 3; ++i) HttpConnection::Instance().Update();
    }
    void Answer(json reply) {
        Pump();
        // Exactly one request may be waiting, so the reply cannot reach the wrong one. A failure
        // here leaves Answer but not the calling test.
        ASSERT_EQ(pending.size(), 1u);
        // Taken out and the list cleared before the call, because the reply may lead to a new
        // request, whose callback would be wiped by a later clear.
        auto done = std::move(pending.front());
        pending.clear();
        reply["ts"] = 1700000000;
        done(reply);
        Pump();
    }
    KeelhornFileMgr& Store() { return KeelhornFileMgr::Instance(); }
};

// The allotment pane reopened and a seat filled while the last pane's save
// still waits for its answer (a slow lobby): the answer must not take the
// new seat back, on the screen, on the device or in the next save.
TEST_F(Stored, SeatsFilledWhileASaveIsOnTheWayOutliveItsAnswer) {
    struct Case {
        const char* what;
        bool success;
    } cases[] = {{"taken", true}, {"refused", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        pending.clear();
        pd->crew = Profile()->crew;
        Store().SaveCrewDecks(pd->crew.decks);
        // Device and profile are equal at this point. With both flags false the save goes out
        // without comparing them, carrying c1 and an empty seat.
        pd->AutoSaveCrewDecks(false, false);
        Pump();
        ASSERT_EQ(pending.size(), 1u);
        // Fills the seat that went out empty, in the profile and then in the device copy; the save
        // already sent still has it empty.
        pd->crew.decks[0].crews[1] = "c7";
        Store().SaveCrewDecks(pd->crew.decks);
        // The server holds what it was sent, under a name of its own.
        Answer({{"success", c.success},
                {"crew", json::parse(R"({"decks":[{"name":"S","crews":["c1",""]},{"name":"B","crews":["c2"]}]})")}});
        // The answer repeats the sent line-up, c1 and an empty seat, but the device now says c1
        // and c7. The newer seats win, while the name S is taken from the server. This holds for a
        // refused save as well as for an accepted one.
        EXPECT_EQ(J(pd->crew)["decks"][0], json::parse(R"({"name":"S","crews":["c1","c7"]})"));
        EXPECT_EQ(json(*Store().LoadCrewDecks())[0]["crews"], json::parse(R"(["c1","c7"])"));
        sent.clear();
        pd->AutoSaveCrewDecks(false, false);
        Pump();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(nlohmann::json(sent[0].second["decks"])[0]["crews"], nlohmann::json::parse(R"(["c1","c7"])"));
        // With nothing changed on the way, the answer is the profile's again.
        Answer({{"success", true},
                {"crew", json::parse(R"({"decks":[{"name":"S","crews":["c1","c7"]},{"name":"B","crews":[""]}]})")}});
        // Deck B had c2 and the answer empties it. Nothing was changed since this save went out,
        // so the server's version wins here, unlike in the first answer.
        EXPECT_EQ(J(pd->crew)["decks"][1]["crews"], json::parse(R"([""])"));
    }
}

TEST_F(Stored, NoticeTextsAreFetchedWhenTheIdsOrTheLanguageChanged) {
    const json notices = json::parse(R"([{"title":"T","content":"C","urlTitle":"","url":""}])");
    struct Case {
        const char* what;
        // front is what the store remembers as the last ids, current what the profile holds now.
        // The two are compared without regard to order, and a changed language forces a fetch even
        // when they match.
        std::vector<std::string> front, current;
        bool languageChanged;
        bool fetches;
    } cases[] = {
        {"same ids in another order", {"a", "b"}, {"b", "a"}, false, false},
        {"same ids, language changed", {"a", "b"}, {"b", "a"}, true, true},
        {"a new id", {"a", "b"}, {"a", "b", "c"}, false, true},
        {"an id gone", {"a", "b"}, {"a"}, false, true},
        {"no ids, none stored", {}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        pending.clear();
        Store().SaveFrontNotice(c.front);
        Store().SaveChangeLanguage(c.languageChanged);
        // Set to false, with mailMarks at 0, so that the mail checks after the answer can pass
        // only through the fetch itself.
        Store().SaveHasEmail(false);
        mailMarks = 0;
        pd->noticeIds = c.current;
        pd->DealNoticeIds();
        Pump();
        ASSERT_EQ(sent.size(), c.fetches ? 1u : 0u);
        if (!c.fetches) continue;
        EXPECT_EQ(sent[0].first, "getNoticeContent");
        EXPECT_EQ(sent[0].second["language"], "en");
        EXPECT_EQ(sent[0].second["noticeIds"], json(c.current));
        Answer({{"success", true}, {"notices", notices}});
        EXPECT_EQ(json(Store().LoadNoticeContents())[0]["title"], "T");
        // A fetch for a changed language clears the flag and leaves the stored ids alone: they
        // stay a, b and are not rewritten as b, a. A fetch for changed ids stores the new ids and
        // raises the mail mark once.
        if (c.languageChanged) {
            EXPECT_FALSE(Store().LoadChangeLanguage());
            EXPECT_EQ(Store().LoadFrontNotice(), c.front);
        } else {
            EXPECT_EQ(Store().LoadFrontNotice(), c.current);
            EXPECT_TRUE(Store().LoadHasEmail());
            EXPECT_EQ(mailMarks, 1);
        }
    }
    // A refused fetch stores nothing: the next sync asks again.
    Store().SaveFrontNotice({"a"});
    // The cases above stored a notice, so the contents are emptied first; otherwise the last check
    // could not tell a text stored by the refused fetch from an old one.
    Store().SaveNoticeContents<NoticeContent>({});
    pd->noticeIds = {"z"};
    pd->DealNoticeIds();
    Answer({{"success", false}, {"notices", notices}});
    EXPECT_EQ(Store().LoadFrontNotice(), std::vector<std::string>{"a"});
    EXPECT_TRUE(Store().LoadNoticeContents().empty());
}

TEST_F(Stored, TheDeviceDecksGoToTheServerAtLoginOnlyWhenTheyDiffer) {
    // Nothing saved yet: the profile's decks are stored, nothing is sent.
    pd->AutoSaveCrewDecks(false, true);
    Pump();
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(Store().LoadCrewDecks());
    EXPECT_EQ(Store().LoadCrewDecks()->size(), 2u);

    struct Case {
        const char* what;
        const char* saved;
        // At login the saved decks are compared with the profile's, seat by seat and without
        // names, over the seats the saved decks have. A saved third seat c3 has no partner in the
        // profile and counts as a difference. With isLogin false the decks are sent even when they
        // are equal.
        bool isLogin;
        bool sends;
    } cases[] = {
        {"equal at login", R"([{"name":"A","crews":["c1",""]},{"name":"B","crews":["c2"]}])", true, false},
        {"names differ only", R"([{"name":"Z","crews":["c1",""]},{"name":"B","crews":["c2"]}])", true, false},
        // The profile's seats past a shorter saved deck are not compared, filled or not.
        {"a shorter saved deck", R"([{"name":"A","crews":["c1"]},{"name":"B","crews":["c2"]}])", true, false},
        {"a shorter saved deck, past it a crew", R"([{"name":"A","crews":["c1",""]},{"name":"B","crews":[]}])", true,
         false},
        {"a longer saved deck", R"([{"name":"A","crews":["c1","","c3"]},{"name":"B","crews":["c2"]}])", true, true},
        {"a seat differs", R"([{"name":"A","crews":["c9",""]},{"name":"B","crews":["c2"]}])", true, true},
        {"another count", R"([{"name":"A","crews":["c1",""]}])", true, true},
        {"equal, page closed", R"([{"name":"A","crews":["c1",""]},{"name":"B","crews":["c2"]}])", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        pending.clear();
        // The answer in a sending case replaces the line-ups with deck S, so the profile is reset
        // for each case; the device copy is overwritten just below.
        pd->crew = Profile()->crew;
        Store().SaveCrewDecks(json::parse(c.saved).get<std::vector<Deck>>());
        pd->AutoSaveCrewDecks(false, c.isLogin);
        Pump();
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
        if (!c.sends) continue;
        EXPECT_EQ(sent[0].first, "deployCrews");
        // The test lobby hands the request over as a plain (sorted) object.
        EXPECT_EQ(nlohmann::json(sent[0].second["decks"]), nlohmann::json::parse(c.saved));
        // The server's answer becomes the profile's and the device's line-ups.
        Answer(json::parse(R"({"success":true,"crew":{"decks":[{"name":"S","crews":["c5"]}]}})"));
        EXPECT_EQ(J(pd->crew)["decks"][0]["name"], "S");
        EXPECT_EQ(json(*Store().LoadCrewDecks()), json::parse(R"([{"name":"S","crews":["c5"]}])"));
    }

    // A refused save keeps the server's line-ups and drops the local copy for
    // them, so the refused one is not sent again at the next login.
    Store().SaveCrewDecks(json::parse(R"([{"name":"A","crews":["c9"]}])").get<std::vector<Deck>>());
    pd->crew = Profile()->crew;
    pd->AutoSaveCrewDecks(true, false);
    // The device held c9, and the refusal carries the decks with c1 and c2. Afterwards profile and
    // device both hold the server's decks, which makes the login comparison below find no
    // difference.
    Answer({{"success", false}, {"crew", J(Profile()->crew)}});
    EXPECT_EQ(J(pd->crew), J(Profile()->crew));
    EXPECT_EQ(json(*Store().LoadCrewDecks()), J(Profile()->crew.decks));
    sent.clear();
    pd->AutoSaveCrewDecks(false, true);
    Pump();
    EXPECT_TRUE(sent.empty());

    auto gone = Profile();  // a profile dropped while its save is on the way
    // gone is separate from pd, the session's player. Its reply arrives after the reset below, so
    // the handler must not rely on the profile still being there.
    gone->AutoSaveCrewDecks(false, false);
    Pump();
    ASSERT_EQ(pending.size(), 1u);
    gone.reset();
    auto done = std::move(pending.front());
    pending.clear();
    // Answer is not used here, so ts is written into the reply by hand. The empty decks would show
    // up as an empty array in the check below if the late reply were still stored.
    done(json::parse(R"({"success":true,"ts":1700000000,"crew":{"decks":[]}})"));
    Pump();
    EXPECT_EQ(json(*Store().LoadCrewDecks()), J(Profile()->crew.decks));  // untouched by the late reply
}

}  // namespace
