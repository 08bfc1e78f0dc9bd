#pragma once
// Records the push events carry, read by the lobby's push handler and by the
// older legion panel's reader alike.
#include <cstdint>
#include <optional>
#include <string>

#include "session/JsonRecord.h"

// A donation received ("NEW_DONATE") or a team battle opened ("NEW_TEAM"),
// built from the push payload's keys ("realCount" into donateCount).
struct DonateRevOp {
    std::string id;    // NEW_DONATE: the requester who receives; NEW_TEAM: the member who opened the team
    std::string from;  // the donor
    std::string name;  // the donor's (or the member's) display name
    int parts = 0;     // the requester's new total of that part
    int shipId = 0;
    int moduleIdx = 0;
    int donateCount = 0;  // the number just given
    int64_t ts = 0;
};

// "CLAN_CONFIRM": the player was accepted into a legion.
struct ClanConfirm {
    int job = -1;
    std::string clan;
    std::string clanName;
    int64_t donateTs = 0;
    int statisticClan = 0;
    KH_RECORD(ClanConfirm, job, clan, clanName, donateTs, statisticClan)
};

// The payload read as a DonateRevOp; none (and why) when a key holds a value
// of the wrong type or the payload is not an object.
std::optional<DonateRevOp> ReadDonateRevOp(const nlohmann::json& payload, std::string* why = nullptr);
