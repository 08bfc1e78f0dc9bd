#pragma once
// The request records of the older request builder. Requests are made of
// encoded arrays (session/EncoderPack.h) instead; these records are kept for
// their names and are never built or sent.
#include <memory>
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
struct Gem_Package : Clan_ID_Package {};
struct BeforeAfter_Package : Clan_ID_Package {};
struct CardId_Package : Clan_ID_Package {};
struct Index_Package : Clan_ID_Package {};
struct IndexGem_Package : Clan_ID_Package {};
struct SignChest_Package : Clan_ID_Package {};
struct Quality_Package : Clan_ID_Package {};
struct Deck_Package : Clan_ID_Package {};
struct DeckIdx_Package : Clan_ID_Package {};
struct DeckIdxGem_Package : Clan_ID_Package {};
struct OpenChest_Package : Clan_ID_Package {};

struct LoginPackageR {};
struct GetChatMsgPackage {};
struct NewChatMsgPackage {};
struct ResponseClanPackage {};

// The builder's lookup of a request record: it never had one to give.
struct NetPackageMananger {
    static std::shared_ptr<Clan_ID_Package> GetPackage() { return nullptr; }
};
