// The error-code hints of the lobby replies: the code alone picks the hint,
// and the operation's own handling still runs after it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "session/OutsiderIO.h"

namespace {

// Runs a range of codes through OutsiderIO::ErrorHint and compares each returned key and argument
// list with one table, so a hint added, dropped or reworded on one side alone fails here.
TEST(ErrorHints, EachCodeHasItsHintAndTheOthersNone) {
    const std::map<int, std::string> hints = {
        {1, "This player is no longer in the legion"},
        {2, "Team no longer exists!"},
        {3, "Team is already full!"},
        {4, "Request has been sent"},
        {5, "You are banned from the legion for 8 hours after you have been rejected"},
        {6, "The request has been processed"},
        {7, "Legion is full"},
        {8, "You can't join this legion"},
        {9, "LEGION_NOT_EXISTS"},
        {10, "Kicking out is failed, this player is in a team"},
        {11, "Player failed to kick out, up to {0} players per day."},
        {12, "ROOM_PASSWORD_ERROR"},
        {13, "Operation failed"},
        {20, "ROOM_MATCH_ERROR"},
        {21, "ROOM_FULL"},
        {22, "ROOM_NOT_EXISTS"},
        {23, "ROOM_NOT_ENOUGH"},
        {30, "GIFT_CODE_INVALID"},
        {31, "GIFT_HAD_USED"},
        {32, "GIFT_HAD_RECEIVED"},
        {36, "MAIL_HAS_BEEN_BLOCK"},
    };
    // The range overshoots the table and crosses its gaps: -2 to 0, 14 to 19, 24 to 29, 33 to 35
    // and 37 to 40 must give an empty key.
    for (int code = -2; code <= 40; ++code) {
        auto [key, args] = OutsiderIO::ErrorHint(code);
        auto it = hints.find(code);
        EXPECT_EQ(key, it == hints.end() ? "" : it->second) << code;
        // Code 11 is the one hint with a {0} in its text, and the one that returns an argument.
        EXPECT_EQ(args, code == 11 ? std::vector<std::string>{"10"} : std::vector<std::string>{}) << code;
    }
    EXPECT_EQ(OutsiderIO::ErrorHint(99).first, "");
}

}  // namespace
