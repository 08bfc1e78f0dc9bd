// Lobby records read from stored or received JSON: numbers that do not fit
// an integer field never convert out of range.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "session/LoginInfo.h"
#include "session/Player.h"

namespace {

TEST(LobbyRecordRead, IntegerFieldsTakeOnlyNumbersInRange) {
    // The stored identity keeps a field at zero when its member does not fit;
    // a lobby reply that does not fit its record gives no record at all, and
    // takes decimal texts for numbers.
    struct Case {
        const char* value;
        int stored;
        std::optional<int> reply;  // none: the profile does not convert
    } cases[] = {
        {"1", 1, 1},          {"2.9", 2, 2},          {"-2.9", -2, -2},        {"2147483647.5", 2147483647, 2147483647},
        {"1e300", 0, {}},     {"-1e300", 0, {}},      {"3e9", 0, {}},          {"-2147483649.0", 0, {}},
        {"\"7\"", 0, 7},     {"null", 0, 0},         {"\"x\"", 0, {}},
    };
    for (const auto& c : cases) {
        auto info = LoginInfo::FromJson(std::string("{\"loginType\":") + c.value + "}");
        ASSERT_TRUE(info) << c.value;
        EXPECT_EQ(info->loginType, c.stored) << c.value;

        auto player = Player::FromJson(nlohmann::json::parse(
            std::string("{\"id\":\"p\",\"gold\":") + c.value + ",\"level\":" + c.value + "}"));
        ASSERT_EQ(player != nullptr, c.reply.has_value()) << c.value;
        if (!player) continue;
        EXPECT_EQ(player->gold, *c.reply) << c.value;
        EXPECT_EQ(player->level, *c.reply) << c.value;
        EXPECT_EQ(player->id, "p");
    }
}

TEST(LobbyRecordRead, StoredIdentityWithHugeLoginTypeStillReads) {
    // The save file line the fuzzer reduced this to.
    std::ifstream in(std::string(KH_FIXTURES_DIR) + "/fuzz/save_file/login_type_1e300",
                     std::ios::binary);
    ASSERT_TRUE(in);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto root = nlohmann::json::parse(line);
    auto info = LoginInfo::FromJson(root["saveFile"]["loginInfo2"].get<std::string>());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->loginType, 0);
    EXPECT_EQ(info->gameId.udId, "uuid_1");
}

}  // namespace
