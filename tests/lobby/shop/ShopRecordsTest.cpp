// The shop's records as the profile carries them: offers bought until their
// first time, the part offers of the day, and the table's chest keys.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "session/records/ReplyRecords.h"
#include "lobby/shop/ShopRecords.h"

namespace {

TEST(ShopRecords, AnOfferCountsAsBoughtUntilItsFirstTime) {
    ExtData e = ExtData::Of(nlohmann::json::parse(R"({"pack":{"new1":[1000,50],"chest3":[]}})"));
    struct Case {
        const char* key;
        int64_t now;
        bool bought;
    } cases[] = {{"new1", 999, true}, {"new1", 1000, false}, {"absent", 0, false}, {"chest3", 0, false}};
    for (const Case& c : cases) EXPECT_EQ(e.CheckOfferHasBuy(c.key, c.now), c.bought) << c.key << " " << c.now;
    EXPECT_TRUE(e.CheckPartHasBuy("new1", 1, 49));
    EXPECT_FALSE(e.CheckPartHasBuy("new1", 2, 0));
    // A profile without the record, or with one that does not read, bought nothing.
    for (const char* text : {"null", R"({"pack":{"new1":"x"}})", "[]"})
        EXPECT_FALSE(ExtData::Of(nlohmann::json::parse(text)).CheckOfferHasBuy("new1", 0)) << text;
}

TEST(ShopRecords, PartOffersOfTheDayReadInDisplayOrder) {
    auto d = std::make_shared<Daily>();
    ASSERT_TRUE(kh_record::ReadRecord(nlohmann::json::parse(R"({"modules":[{"baseCount":10,"count":4,"index":2,"shipId":7},
        {"baseCount":5,"count":0,"index":0,"shipId":1}]})"), *d));
    ASSERT_EQ(d->modules.size(), 2u);
    EXPECT_EQ(d->modules[0].baseCount, 10);
    EXPECT_EQ(d->modules[0].count, 4);
    EXPECT_EQ(d->modules[0].index, 2);
    EXPECT_EQ(d->modules[0].shipId, 7);
    EXPECT_LE(d->modules[1].count, 0);  // sold out
}

TEST(ShopRecords, ChestKeysNameTheirSectionAndQuality) {
    struct Case {
        const char* key;
        bool ok;
        bool section;
        int quality;
    } cases[] = {{"shop3", true, true, 3}, {"chest7", true, false, 7}, {"shop", false, false, 0},
                 {"shopx", false, false, 0}, {"new1", false, false, 0}, {"chest12", true, false, 12}};
    for (const Case& c : cases) {
        auto k = ShopChestKey::Parse(c.key);
        ASSERT_EQ(k.has_value(), c.ok) << c.key;
        if (!k) continue;
        EXPECT_EQ(k->section, c.section) << c.key;
        EXPECT_EQ(k->quality, c.quality) << c.key;
    }
}

}  // namespace

// Records no screen reads still decode from a reply that carries them.
TEST(ShopRecords, TheUnreadShopAndQuestRecordsDecode) {
    ShopData shop;
    ASSERT_TRUE(kh_record::ReadRecord(nlohmann::json::parse(R"({"stuff":{"basePrice":40,"list":[1,2]},"chest":[3],
        "recharge":[{"gem":60,"price":6}],"exchange":[{"gold":1000,"gem":100}]})"), shop));
    EXPECT_EQ(shop.stuff.basePrice, 40);
    EXPECT_EQ(shop.stuff.list, (std::vector<int>{1, 2}));
    ASSERT_EQ(shop.exchange.size(), 1u);
    EXPECT_EQ(shop.exchange[0].gold, 1000);
    EXPECT_EQ(shop.recharge[0].price, 6);
    ChestMsg chest;
    ASSERT_TRUE(kh_record::ReadRecord(nlohmann::json::parse(R"({"arena":2,"ts":1800000000,"quality":3,"open":true})"), chest));
    EXPECT_TRUE(chest.open);
    EXPECT_EQ(chest.ts, 1800000000);
    // The crown chest never asks for a reminder.
    NewQuest quests;
    ASSERT_TRUE(kh_record::ReadRecord(nlohmann::json::parse(R"({"quests":[{"tid":1,"count":2,"arena":0}],"changeTs":5})"), quests));
    EXPECT_EQ(quests.quests.size(), 1u);
    EXPECT_EQ(quests.GetCrownCountDownTime(), 0);
}
