// A custom room played by two people, each in a keelhorn process of its own
// (its own --data, its own --ui-script) against one sandbox of lobby and
// battle server: the host creates a room on the hall page, the guest joins
// it from the room list, the host's battle start takes both into one battle,
// and each score board lists both of them. And a recorded battle opened from
// the battle page's replay list plays at 1x and at 2x to the same score board.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

using road::Child;
using road::OwnName;
using road::RunCommand;
using road::Snapshot;
using road::Tail;

TEST(RoomRoad, TwoClientsOfOneRoomPlayOneBattle) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    const fs::path scripts = fs::path(KH_FIXTURES_DIR) / "road";
    testing_support::Sandbox sb({"--lobby-arena", "1", "--lobby-score", "4000", "--battle-frame-ms", "50",
                                 "--battle-over-frame", "100"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    const fs::path base = fs::temp_directory_path() / ("kh-room-" + std::to_string(::getpid()));
    fs::remove_all(base);
    auto command = [&](const char* who) {
        const fs::path data = base / who;
        fs::create_directories(data);
        return "'" + exe.string() + "' --data '" + data.string() +
               "' --seconds 150 --log-level warning --print-road --rudder wheel --version-server '" + url +
               "' --ca-file '" + ca + "' --ui-script '" + (scripts / (std::string("room-") + who + ".ui")).string() +
               "' 2>&1";
    };
    std::string hostOut, guestOut;
    {
        Child host(command("host"));
        // The guest opens the room list once the host is in its room.
        const bool inRoom = host.WaitFor("push: emit ROOM_CHECK_IN", 60);
        if (inRoom) {
            Child guest(command("guest"));
            guestOut = guest.Finish();
        }
        hostOut = host.Finish();
        ASSERT_TRUE(inRoom) << Tail(hostOut);
    }
    fs::remove_all(base);

    ASSERT_NE(hostOut.find("ui-script: all 32 steps done"), std::string::npos) << Tail(hostOut);
    ASSERT_NE(guestOut.find("ui-script: all 26 steps done"), std::string::npos) << Tail(guestOut);
    EXPECT_NE(hostOut.find("lobby: send createRoom"), std::string::npos);
    EXPECT_NE(guestOut.find("lobby: send joinRoom"), std::string::npos);
    EXPECT_NE(hostOut.find("lobby: send roomMatch"), std::string::npos);
    // The host's line, sent once as its input was left, reached the guest's notice log.
    size_t chats = 0;
    for (size_t at = hostOut.find("lobby: send newRoomMsg"); at != std::string::npos;
         at = hostOut.find("lobby: send newRoomMsg", at + 1))
        ++chats;
    EXPECT_EQ(chats, 1u);
    EXPECT_NE(Snapshot(guestOut, "host's chat").find("all hands"), std::string::npos) << Snapshot(guestOut, "host's chat");
    // And back to the host's own notice list, as everybody's line comes.
    EXPECT_NE(Snapshot(hostOut, "own chat").find(OwnName(hostOut) + " : all hands"), std::string::npos)
        << Snapshot(hostOut, "own chat");
    EXPECT_EQ(guestOut.find("lobby: send roomMatch"), std::string::npos);
    const std::string hostName = OwnName(hostOut), guestName = OwnName(guestOut);
    ASSERT_FALSE(hostName.empty());
    ASSERT_FALSE(guestName.empty());
    ASSERT_NE(hostName, guestName);
    // The host's room showed the guest in the next slot.
    EXPECT_NE(Snapshot(hostOut, "room of two").find("GridPlayers/1/ItemInfo/LabelName d=14 \"" + guestName + "\""),
              std::string::npos)
        << Snapshot(hostOut, "room of two");
    // One battle: each one's score board names both, on the same side.
    for (const std::string* out : {&hostOut, &guestOut}) {
        const std::string board = Snapshot(*out, "score board");
        for (const std::string& name : {hostName, guestName})
            EXPECT_NE(board.find("PopScoreTotal/ItemSelf/GridScore/ItemScore/SpriteScoreBg/TableScore/ItemName/"
                                 "LabelName d=10 \"" + name + "\""),
                      std::string::npos)
                << name << " missing from\n" << board;
    }
    // Both asked for the result of the battle they played.
    EXPECT_NE(hostOut.find("lobby: send getBattleResult"), std::string::npos);
    EXPECT_NE(guestOut.find("lobby: send getBattleResult"), std::string::npos);
}

TEST(ReplayRoad, AReplayFromTheListPlaysAtOneAndTwiceTheSpeedToTheSameEnd) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    const fs::path scripts = fs::path(KH_FIXTURES_DIR) / "road";
    testing_support::Sandbox sb({"--lobby-arena", "1", "--battle-frame-ms", "50", "--battle-over-frame", "100"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    const std::string battle = "127.0.0.1:" + std::to_string(sb.Info()["battle"]["port"].get<int>());
    const fs::path base = fs::temp_directory_path() / ("kh-replay-" + std::to_string(::getpid()));
    fs::remove_all(base);
    auto data = [&](const char* who) {
        fs::create_directories(base / who);
        return (base / who).string();
    };
    // The battle the list offers: one played against the sandbox's battle server.
    const std::string played = RunCommand("'" + exe.string() + "' --data '" + data("battle") + "' --battle " + battle +
                                          " --seconds 120 2>&1");
    ASSERT_NE(played.find("final state END"), std::string::npos) << Tail(played);
    // The same road at 2x (the demo's script wants a list of three recordings; this one has one).
    const fs::path twice = scripts / "replay-2x.ui";
    std::string out[3];
    for (int speed : {1, 2}) {
        const std::string name = std::to_string(speed) + "x";
        out[speed] = RunCommand("'" + exe.string() + "' --data '" + data(name.c_str()) +
                                "' --seconds 200 --log-level warning --print-road --version-server '" + url +
                                "' --ca-file '" + ca + "' --ui-script '" + (speed == 1 ? scripts / "replay-1x.ui" : twice).string() +
                                "' 2>/dev/null");
    }
    fs::remove_all(base);
    ASSERT_NE(out[1].find("ui-script: all 17 steps done"), std::string::npos) << Tail(out[1]);
    ASSERT_NE(out[2].find("ui-script: all 19 steps done"), std::string::npos) << Tail(out[2]);
    for (int speed : {1, 2}) {
        SCOPED_TRACE(speed);
        EXPECT_NE(out[speed].find("lobby: send getReplayContent"), std::string::npos);
        EXPECT_NE(Snapshot(out[speed], "replay start").find("ItemReplayToolbar/LabelSpeed d=31 \"1x\""), std::string::npos);
    }
    // The same battle to the same end: the score boards read alike.
    const std::string end1 = Snapshot(out[1], "replay end"), end2 = Snapshot(out[2], "replay end");
    EXPECT_NE(end1.find("PopScoreTotal/ItemSelf/GridScore/ItemScore"), std::string::npos) << end1;
    // (up to the screen check under it; what follows is each run's own summary)
    EXPECT_EQ(end1.substr(0, end1.find("\nscreen check:")), end2.substr(0, end2.find("\nscreen check:")));
    EXPECT_NE(end1.find("screen check: clean"), std::string::npos) << end1;
}

}  // namespace
