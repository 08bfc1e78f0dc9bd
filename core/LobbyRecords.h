/*
 * Gives configuration texts and shop, profile and purchase replies a typed shape, with structs
 * nested as the JSON objects are. A visitor passed to a record's Visit receives each key with a
 * reference to the matching field; fields that are records, or lists or maps of them, have a Visit
 * of their own for the next level. Nothing is computed or checked here, so ranges and list lengths
 * are left to the code that uses the values. A new field needs both a declaration and an entry in
 * Visit, or the visitor never sees it.
 */
#pragma once
// Records of the lobby configuration texts "shipOutsideConfig" and "game".
// Plain classes whose field names are the JSON member names; each lists its
// fields once in Visit (in declaration order) for the table reader.
#include <string>
#include <vector>

#include "core/TableJson.h"

// The keyed tables below all name the reader's map type through this alias, so a change of map is
// made here once.
template <class T>
using TableMap = tablejson::Map<T>;

// Numbers start at 0, texts and lists empty, so a record that no reader has filled still holds
// defined values.
struct ShipBase {
    std::string name;
    int quality = 0;
    int category = 0;
    float width = 0.f;
    float length = 0.f;
    float speed = 0.f;
    int baseLevel = 0;
    std::vector<std::string> part;
    template <class V> void Visit(V& v) {
        v("name", name); v("quality", quality); v("category", category); v("width", width);
        v("length", length); v("speed", speed); v("baseLevel", baseLevel); v("part", part);
    }
};

struct ShipData {
    int armor = 0, DPS = 0, mDPS = 0, sDPS = 0, PR = 0, DF = 0;
    template <class V> void Visit(V& v) {
        // JSON names are case-sensitive and these keys mix cases, so the quoted spelling must stay
        // as it is even if a field is renamed.
        v("armor", armor); v("DPS", DPS); v("mDPS", mDPS); v("sDPS", sDPS); v("PR", PR); v("DF", DF);
    }
};

struct ShipCategory {
    std::string name;
    std::string img;
    template <class V> void Visit(V& v) { v("name", name); v("img", img); }
};

struct CrewGainInfo {
    int gold = 0, gem = 0, crystal = 0, cnt = 0;
    // A list of floats, whereas ShipBase and OfferOne hold a single int under the same key.
    std::vector<float> quality;
    template <class V> void Visit(V& v) {
        v("gold", gold); v("gem", gem); v("crystal", crystal); v("cnt", cnt); v("quality", quality);
    }
};

struct ShopPropInfo {
    int price = 0, max = 0;
    template <class V> void Visit(V& v) { v("price", price); v("max", max); }
};

struct ShopGoldInfo {
    int gold = 0, original = 0, gem = 0;
    std::string name;
    template <class V> void Visit(V& v) { v("gold", gold); v("original", original); v("gem", gem); v("name", name); }
};

struct ShipPack {
    int count = 0, price = 0;
    template <class V> void Visit(V& v) { v("count", count); v("price", price); }
};

// Element of both ShopOfferInfo::collectOffer and Shop::buyGem, so a field added for one of them
// appears in the other too.
struct OfferOne {
    int arena = 0, gold = 0, gem = 0, quality = 0, rate = 0, price = 0, limit = 0;
    std::string pack, name;
    int original = 0;
    template <class V> void Visit(V& v) {
        v("arena", arena); v("gold", gold); v("gem", gem); v("quality", quality); v("rate", rate);
        v("price", price); v("limit", limit); v("pack", pack); v("name", name); v("original", original);
    }
};

struct ShopOfferInfo {
    // Looked up by key, while shipPack beside it is a list addressed by position.
    TableMap<OfferOne> collectOffer;
    std::vector<ShipPack> shipPack;
    template <class V> void Visit(V& v) { v("collectOffer", collectOffer); v("shipPack", shipPack); }
};

// Nested records are held by value, so their types must be defined above this one. As an example
// of the path, the 30 in {"buyOffer": {"shipPack": [{"count": 5, "price": 30}]}} belongs in
// buyOffer.shipPack[0].price.
struct Shop {
    std::vector<CrewGainInfo> gainCrew;
    std::vector<ShopPropInfo> buyProp;
    ShopOfferInfo buyOffer;
    TableMap<std::vector<int>> buyChest;
    TableMap<OfferOne> buyGem;
    std::vector<ShopGoldInfo> buyGold;
    template <class V> void Visit(V& v) {
        v("gainCrew", gainCrew); v("buyProp", buyProp); v("buyOffer", buyOffer); v("buyChest", buyChest);
        v("buyGem", buyGem); v("buyGold", buyGold);
    }
};

// Three independent lists: nothing here makes their lengths agree, so an index valid in one has to
// be checked against the others.
struct ArenaData {
    std::vector<std::string> ARENA_NAME;
    std::vector<int> ARENA_LEVEL;
    // Inner lists may differ in length: [[1], [2, 3]] has sizes 1 and 2, so both indexes need a
    // bound.
    std::vector<std::vector<int>> UNLOCK_MAPS;
    template <class V> void Visit(V& v) {
        v("ARENA_NAME", ARENA_NAME); v("ARENA_LEVEL", ARENA_LEVEL); v("UNLOCK_MAPS", UNLOCK_MAPS);
    }
};

struct ArenaProperty {
    std::string name;
    int arena = 0;
    int unlockMap = 0;
    template <class V> void Visit(V& v) { v("name", name); v("arena", arena); v("unlockMap", unlockMap); }
};

struct ArenaReward {
    int map = 0, ship = 0;
    template <class V> void Visit(V& v) { v("map", map); v("ship", ship); }
};

struct AchievementInfo {
    std::string name;
    std::string type;
    // Both condition and gem are lists of int lists here; AchievementReward has one int under each
    // of these keys.
    std::vector<std::vector<int>> condition;
    std::vector<std::vector<int>> gem;
    std::vector<std::string> info;
    template <class V> void Visit(V& v) {
        v("name", name); v("type", type); v("condition", condition); v("gem", gem); v("info", info);
    }
};

struct AchievementReward {
    int condition = 0, gem = 0;
    template <class V> void Visit(V& v) { v("condition", condition); v("gem", gem); }
};

struct TaskInfo {
    std::string category;
    std::string shipType;
    int shipQuality = 0;
    int count = 0;
    std::vector<int> rewards;
    std::string image;
    std::string info;
    template <class V> void Visit(V& v) {
        v("category", category); v("shipType", shipType); v("shipQuality", shipQuality); v("count", count);
        v("rewards", rewards); v("image", image); v("info", info);
    }
};

struct DailyTaskInfo {
    std::string title, desc;
    template <class V> void Visit(V& v) { v("title", title); v("desc", desc); }
};

struct DailyTaskData {
    std::string column;
    int value = 0, condition = 0;
    template <class V> void Visit(V& v) { v("column", column); v("value", value); v("condition", condition); }
};

// Both parts are held by value, so they exist even before anything is read, with empty texts and
// zeros, and need no null test.
struct DailyTask {
    DailyTaskInfo info;
    DailyTaskData data;
    template <class V> void Visit(V& v) { v("info", info); v("data", data); }
};

struct SignReward {
    int gold = 0, gem = 0, dust = 0;
    template <class V> void Visit(V& v) { v("gold", gold); v("gem", gem); v("dust", dust); }
};

struct CrewPrice {
    int create = 0, destroy = 0;
    template <class V> void Visit(V& v) { v("create", create); v("destroy", destroy); }
};

struct RegionInfo {
    std::string name;
    int zone = 0;
    template <class V> void Visit(V& v) { v("name", name); v("zone", zone); }
};

// Element of the shop data reply.
struct RechargeInfo {
    int gem = 0, price = 0;
    template <class V> void Visit(V& v) { v("gem", gem); v("price", price); }
};

// The rest of the shop data reply's records: decoded when a reply carries
// them, read by no screen.
struct ExchangeInfo {
    // Element of ShopData::exchange; the upper-case EXCHANGE list of ShopBaseData holds
    // ShopGoldInfo instead.
    int gold = 0, gem = 0;
    template <class V> void Visit(V& v) { v("gold", gold); v("gem", gem); }
};

struct BaseStuffPrice {
    int basePrice = 0;
    std::vector<int> list;
    template <class V> void Visit(V& v) { v("basePrice", basePrice); v("list", list); }
};

struct StuffInfo {
    int s = 0, l = 0, c = 0;
    template <class V> void Visit(V& v) { v("s", s); v("l", l); v("c", c); }
};

struct StuffShopInfo {
    // Sixty-four bits wide, so values above 2147483647 fit; copying it into an int would lose
    // them.
    int64_t ts = 0;
    std::vector<int> stuff;
    template <class V> void Visit(V& v) { v("ts", ts); v("stuff", stuff); }
};

struct ShopData {
    // An object with a base price and a list, while "stuff" in StuffShopInfo is a bare int list.
    BaseStuffPrice stuff;
    std::vector<int> chest;
    std::vector<RechargeInfo> recharge;
    std::vector<ExchangeInfo> exchange;
    template <class V> void Visit(V& v) { v("stuff", stuff); v("chest", chest); v("recharge", recharge); v("exchange", exchange); }
};

// Element of the reward lists of the profile and purchase replies.
struct RewardSlot {
    std::string title;
    int gem = 0, gold = 0;
    template <class V> void Visit(V& v) { v("title", title); v("gem", gem); v("gold", gold); }
};

// Has no fields, but keeps a Visit so that it can be handed to the same visitors as the other
// records; the parameter is unnamed because it is not used.
struct AcsInfo {
    template <class V> void Visit(V&) {}
};

struct TrophyReward {
    std::string category, desc;
    template <class V> void Visit(V& v) { v("category", category); v("desc", desc); }
};

struct ChestReward {
    // A float, unlike the int gold of RewardSlot, so fractions can be held; a conversion to int
    // cuts them off, 1.5 becoming 1.
    float gold = 0.f;
    int count = 0;
    std::vector<float> param;
    int min = 0;
    template <class V> void Visit(V& v) { v("gold", gold); v("count", count); v("param", param); v("min", min); }
};

struct ChestData {
    std::vector<int> OPEN_TIME;
    // REWARD[i][j] is one ChestReward; an inner list can be empty, so test its size before taking
    // an element.
    std::vector<std::vector<ChestReward>> REWARD;
    template <class V> void Visit(V& v) { v("OPEN_TIME", OPEN_TIME); v("REWARD", REWARD); }
};

struct ChestInfo {
    int min = 0, max = 0, count = 0;
    std::vector<float> quality;
    template <class V> void Visit(V& v) { v("min", min); v("max", max); v("count", count); v("quality", quality); }
};

// Shares its element types with Shop: CREW with gainCrew, CHEST with buyChest, MODULE with buyProp
// and EXCHANGE with buyGold. Changing one of those records therefore changes both layouts, though
// the keys differ.
struct ShopBaseData {
    std::vector<CrewGainInfo> CREW;
    TableMap<std::vector<int>> CHEST;
    std::vector<ShopPropInfo> MODULE;
    std::vector<ShopGoldInfo> EXCHANGE;
    template <class V> void Visit(V& v) { v("CREW", CREW); v("CHEST", CHEST); v("MODULE", MODULE); v("EXCHANGE", EXCHANGE); }
};

struct UpgradeInfo {
    int count = 0, gold = 0;
    template <class V> void Visit(V& v) { v("count", count); v("gold", gold); }
};

struct TaskReward {
    // Here dust and gold are lists, where SignReward has single ints, and their lengths are not
    // tied to each other or to progress.
    std::vector<int> dust;
    std::vector<int> gold;
    int progress = 0;
    template <class V> void Visit(V& v) { v("dust", dust); v("gold", gold); v("progress", progress); }
};
