// Rooms and notices as the lobby sends them, JSON texts inside the reply.
#include <gtest/gtest.h>

#include "session/records/SubRecords.h"

namespace {

using nlohmann::json;

// Builds n player slots of which the first is taken, with an id and status 1, and the rest are
// empty, with a blank id and status 0. The count matters to the callers: ten slots can be drawn,
// six cannot.
json Slots(int n) {
    json p = json::array();
    for (int i = 0; i < n; ++i) p.push_back({{"id", i == 0 ? "p-1" : ""}, {"name", "n"}, {"status", i == 0 ? 1 : 0}});
    return p;
}

TEST(RoomRecords, RoomsDecodeFromTheirTextsAndKeepNoPassword) {
    const std::vector<std::string> texts = {
        json{{"roomId", "r1"}, {"leader", "p-1"}, {"password", "4711"}, {"players", Slots(10)}, {"ts", 1900},
             {"unknown", 3}}.dump(),
        "not json",
        json{{"roomId", "r2"}, {"password", ""}, {"players", Slots(6)},
             {"challengeInfo", {{"sourceId", "c1"}, {"targetName", "Gulls"}}}, {"challengeStatus", 2}, {"winner", 1}}
            .dump()};
    // The middle text is dropped without leaving a gap, so rooms[1] comes from the third text.
    const std::vector<RoomInfo> rooms = DecodeRooms(texts);
    ASSERT_EQ(rooms.size(), 2u);  // the unreadable text is left out

    const RoomInfo& custom = rooms[0];
    EXPECT_EQ(custom.roomId, "r1");
    EXPECT_TRUE(custom.HasPassword());
    // The room still knows that it has a password, but the text sent by the lobby is not kept in
    // the field.
    EXPECT_EQ(custom.password.find("4711"), std::string::npos);
    EXPECT_FALSE(custom.IsChallenge());
    // Members missing from the text stay at 0, so a custom room reads as having no challenge
    // status and no winner.
    EXPECT_EQ(custom.challengeStatus, 0);
    EXPECT_EQ(custom.winner, 0);
    EXPECT_TRUE(custom.Drawable());
    EXPECT_EQ(custom.players[0].status, 1);
    // The room's ts is an end time that is itself excluded: with 1900, it is alive at 1899 and
    // gone at 1900.
    EXPECT_TRUE(custom.Alive(1899));
    EXPECT_FALSE(custom.Alive(1900));

    const RoomInfo& challenge = rooms[1];
    // An empty password counts as none.
    EXPECT_FALSE(challenge.HasPassword());
    ASSERT_TRUE(challenge.IsChallenge());
    EXPECT_EQ(challenge.challengeInfo->targetName, "Gulls");
    EXPECT_EQ(challenge.winner, 1);
    EXPECT_FALSE(challenge.Drawable());  // six slots: not drawn
}

TEST(RoomRecords, NoticesDecodeInOrder) {
    const auto notices = DecodeNotices({json{{"id", "p-2"}, {"name", "B"}, {"message", "hi"}, {"memberIdx", 6}}.dump(),
                                        "[1,2]", json{{"action", RoomNotice::BATTLE}}.dump()});
    // "[1,2]" is valid JSON but no object, so it is left out like unreadable text and the third
    // notice moves to index 1.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].message, "hi");
    EXPECT_EQ(notices[0].memberIdx, 6);
    // A notice without an action reads as chat.
    EXPECT_EQ(notices[0].action, RoomNotice::CHAT);
    EXPECT_EQ(notices[1].action, RoomNotice::BATTLE);
}

}  // namespace
