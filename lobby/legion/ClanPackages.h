#pragma once
// The legion request records of the older request builder. Requests are made
// of encoded arrays instead; these records are kept for their names and are
// never built or sent.
#include <string>

struct Clan_ID_Package {
    int func = 0;
    std::string id;
    virtual ~Clan_ID_Package() = default;
};

struct Clan_ClanId_Package : Clan_ID_Package {
    std::string clan;
};

struct Clan_Create_Package : Clan_ID_Package {};
struct Clan_Edit_Package : Clan_ID_Package {};
struct Clan_Name_Package : Clan_ID_Package {};
struct Clan_Search_Package : Clan_ID_Package {};
struct Clan_Target_Package : Clan_ID_Package {};
