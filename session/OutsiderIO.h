#pragma once
// The lobby web API: one static operation per lobby operation. Each packs its
// named values in a fixed order (Pack), hands them with its path and its
// show-loading flag to the transport (SendMsg) and, when the reply arrives,
// the shared reply step shows the hint of a top-level "errorCode" and then
// runs the operation's reply handler, which converts the reply into the
// operation's record and calls back.
//
// Writing an operation (an area file OutsiderIO<Area>.cpp):
//
//   void OutsiderIO::RenameMsg(RecordCb<ChangeNameRes> callback, const std::string& id,
//                              const std::string& name, const std::string& region, NoReply noReply) {
//       Send(GameOrders::Rename, Ordinary<ChangeNameRes>(std::move(callback)), true,
//            {Pack(ID, id), Pack(NAME, name), Pack(REGION, region)}, std::move(noReply));
//   }
//
// Reply readers (the four ways an operation calls back); each tells what it
// made of the reply (ReplyUse):
//   Ordinary<T>(cb)        with the record whenever it converts (success false too)
//   OnSuccess<T>(cb)       only when the reply's "success" is true and it converts
//   Always<T>(cb)          always: the record, or null when it does not convert
//   a lambda taking the ResponsePackage, for operations that read single members
//
// A callback runs at most once, on the main thread, and only for a reply that
// could be used. Every operation also takes an "ended without reply" action
// (its last argument, none by default): it runs once instead of the callback
// when the request ends without an answer for it (LobbyEnd.h): a refusal
// where the callback wants success, a reply that does not convert or has no
// "ts", status 404, an error status or undecodable body, the background
// give-up, or a request dropped because its path already waited. Screens
// that wait on an operation end their wait there; the transport has shown
// its dialog and the shared step the refusal's hint by then.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/EncoderPack.h"
#include "session/HttpConnection.h"
#include "session/JsonRecord.h"
#include "session/LobbyEnd.h"
#include "session/ResponsePackage.h"
#include "session/records/ReplyRecords.h"

class Player;
struct LoginInfo;

// Paths of the lobby operations and the client events of the push socket.
class GameOrders {
public:
    GameOrders() = delete;
    static constexpr const char* Register = "REGISTER";
    static constexpr const char* CheckIn = "CHECK_IN";
    static constexpr const char* CheckOut = "CHECK_OUT";
    static constexpr const char* RoomCheckIn = "ROOM_CHECK_IN";
    static constexpr const char* RoomCheckOut = "ROOM_CHECK_OUT";
    static constexpr const char* LeagueCheckIn = "LEAGUE_CHECK_IN";
    static constexpr const char* Login = "login";
    static constexpr const char* BIND_SOCIAL = "bindSocial";
    static constexpr const char* FIND_SOCIAL = "findSocial";
    static constexpr const char* SAVE_ORDER = "saveOrder";
    static constexpr const char* REQUEST_ORDER = "requestOrder";
    static constexpr const char* REMOVE_ORDER = "removeOrder";
    static constexpr const char* PREPARE_ORDER = "prepareOrder";
    static constexpr const char* VERIFY_ORDER = "verifyOrder";
    static constexpr const char* POLLING_ORDER = "pollingOrder";
    static constexpr const char* CreateOrder = "createOrder";
    static constexpr const char* SIGN_HW = "signHuaweiAbroad";
    static constexpr const char* FindGameCenter = "findGameCenter";
    static constexpr const char* BindGameCenter = "bindGameCenter";
    static constexpr const char* GetPlayerInfo = "getPlayerInfo";
    static constexpr const char* ChangeGuide = "changeGuide";
    static constexpr const char* UpdatePersonal = "updatePersonal";
    static constexpr const char* Rename = "rename";
    static constexpr const char* JoinMatch = "joinMatch";
    static constexpr const char* PollingMatch = "pollingMatch";
    static constexpr const char* GetMails = "listMails";
    static constexpr const char* RemoveMails = "removeMails";
    static constexpr const char* ListSpans = "listSpans";
    static constexpr const char* RemoveSpan = "removeSpan";
    static constexpr const char* ReportSpan = "reportSpan";
    static constexpr const char* SendMail = "sendMail";
    static constexpr const char* GiftCode = "giftCode";
    static constexpr const char* GetPlayerAccount = "getPlayerAccount";
    static constexpr const char* GetAdReward = "getAdReward";
    static constexpr const char* GetRoadReward = "getRoadRewards";
    static constexpr const char* GetNewQuestInfo = "getNewQuestInfo";
    static constexpr const char* ChangeNewQuest = "changeNewQuest";
    static constexpr const char* GetCheckinReward = "getCheckinReward";
    static constexpr const char* GetPlayerReward = "getPlayerReward";
    static constexpr const char* GetBattleResult = "getBattleResult";
    static constexpr const char* GetNoticeContent = "getNoticeContent";
    static constexpr const char* ListReplays = "listReplays";
    static constexpr const char* GetReplayContent = "getReplayContent";
    static constexpr const char* ListRooms = "listRooms";
    static constexpr const char* GetRoom = "getRoom";
    static constexpr const char* CreateRoom = "createRoom";
    static constexpr const char* JoinRoom = "joinRoom";
    static constexpr const char* LeaveRoom = "leaveRoom";
    static constexpr const char* ChangeRoomMember = "changeRoomMember";
    static constexpr const char* ListRoomMsg = "listRoomMsg";
    static constexpr const char* NewRoomMsg = "newRoomMsg";
    static constexpr const char* RoomMatch = "roomMatch";
    static constexpr const char* SignChest = "signChest";
    static constexpr const char* OpenChest = "openChest";
    static constexpr const char* UpgradeShip = "upgradeShip";
    static constexpr const char* UpgradeModule = "upgradeModule";
    static constexpr const char* SellModule = "sellModule";
    static constexpr const char* BuildShip = "buildShip";
    static constexpr const char* Recharge = "recharge";
    static constexpr const char* Exchange = "exchange";
    static constexpr const char* BuyChest = "buyChest";
    static constexpr const char* BuyShip = "buyShip";
    static constexpr const char* BuyModule = "buyModule";
    static constexpr const char* BuyItem = "buyItem";
    static constexpr const char* DestroyCrew = "destroyCrew";
    static constexpr const char* CreateCrew = "createCrew";
    static constexpr const char* BuyCrew = "buyCrew";
    static constexpr const char* DeployCrews = "deployCrews";
    static constexpr const char* RenameDeck = "renameDeck";
    static constexpr const char* RefreshShop = "refreshShop";
    static constexpr const char* Achievement = "achievement";
    static constexpr const char* ListTopPlayer = "listTopPlayer";
    static constexpr const char* ListTopClan = "listTopClan";
    static constexpr const char* NewChatMsg = "newChatMsg";
    static constexpr const char* GetChatMsg = "getChatMsg";
    static constexpr const char* CreateClan = "createClan";
    static constexpr const char* SearchClan = "searchClan";
    static constexpr const char* JoinClan = "joinClan";
    static constexpr const char* ConfirmClan = "confirmClan";
    static constexpr const char* ListClan = "listClan";
    static constexpr const char* ListMember = "listMembers";
    static constexpr const char* FindClan = "findClan";
    static constexpr const char* PromoteMember = "promoteMember";
    static constexpr const char* DemoteMember = "demoteMember";
    static constexpr const char* KickMember = "kickMember";
    static constexpr const char* donateStuff = "donate";
    static constexpr const char* RequestStuff = "request";
    static constexpr const char* LeaveClan = "leaveClan";
    static constexpr const char* GetUserInfo = "findPlayer";
    static constexpr const char* EditClan = "editClan";
    static constexpr const char* CreateTeamBattle = "createTeam";
    static constexpr const char* GetTeamBattle = "getTeam";
    static constexpr const char* GetTeamsBattle = "getTeams";
    static constexpr const char* joinTeamBattle = "joinTeam";
    static constexpr const char* leaveTeamBattle = "leaveTeam";
    static constexpr const char* TeamMatch = "teamMatch";
    static constexpr const char* ListChallenges = "listChallenges";
    static constexpr const char* RemoveChallenge = "removeChallenge";
    static constexpr const char* RequestChallenge = "requestChallenge";
    static constexpr const char* ConfirmChallenge = "confirmChallenge";
    static constexpr const char* CreateChallengeRoom = "createChallengeRoom";
    static constexpr const char* JoinChallengeRoom = "joinChallengeRoom";
    static constexpr const char* GetChallengeRoom = "getChallengeRoom";
    static constexpr const char* LeaveChallengeRoom = "leaveChallengeRoom";
    static constexpr const char* ListChallengeRooms = "listChallengeRooms";
    static constexpr const char* ChallengeRoomMatch = "challengeRoomMatch";
    static constexpr const char* ListDonate = "listDonate";
    static constexpr const char* dailyReward = "dailyReward";
    static constexpr const char* weeklyReward = "weeklyReward";
    static constexpr const char* finishQuest = "finishQuest";
    static constexpr const char* GetLeagueData = "getLeagueData";
    static constexpr const char* GetClanLeagueData = "getClanLeagueData";
    static constexpr const char* GetLeagueReward = "getLeagueReward";
    static constexpr const char* GetGcId = "getGameCenter";
    static constexpr const char* ORDER_LOG = "orderLog";
    static constexpr const char* CheckIAP = "checkIAP";
    static constexpr const char* findRequest = "findRequest";
    static constexpr const char* InviteMember = "invitePlayer";
    static constexpr const char* ListAll = "listFreePlayer";
    static constexpr const char* RefreshInfo = "refreshInfo";
};

class OutsiderIO {
public:
    OutsiderIO() = delete;

    using Handler = std::function<void(std::shared_ptr<ResponsePackage>)>;
    using NoReply = ::NoReply;

    // What a reply reader made of a reply.
    enum class ReplyUse {
        Answered,    // the callback ran (or there was none to run)
        Refused,     // "success" false where the callback wants success: nothing called
        Unreadable,  // the reply does not fit: nothing called
    };
    using Reader = std::function<ReplyUse(std::shared_ptr<ResponsePackage>)>;

    // --- body keys ---
    static constexpr const char* ID = "id";
    static constexpr const char* IDX = "idx";
    static constexpr const char* ID_S = "ids";
    static constexpr const char* NAME = "name";
    static constexpr const char* REGION = "region";
    static constexpr const char* LANGUAGE = "language";
    static constexpr const char* CHANNEL = "channel";
    static constexpr const char* BUNDLE_ID = "bundleId";
    static constexpr const char* DEVICE_TYPE = "deviceType";
    static constexpr const char* DEVICEID = "deviceId";
    static constexpr const char* GAME_ID = "gameId";
    static constexpr const char* GCID = "gcId";
    static constexpr const char* LOGIN_TYPE = "loginType";
    static constexpr const char* NEED_CREATE = "needCreate";
    static constexpr const char* FPS = "fps";
    static constexpr const char* CONTROL_MODE = "ctrMode";
    static constexpr const char* CLIENT_TS = "clientTs";
    static constexpr const char* TS = "ts";
    static constexpr const char* STATUS = "status";
    static constexpr const char* TARGETID = "targetId";
    static constexpr const char* MAIL_CONTENT = "mailContent";
    static constexpr const char* MAIL_IDS = "mailIds";
    static constexpr const char* GEM = "gem";
    static constexpr const char* GIFT_CODE = "giftCode";
    static constexpr const char* GAME_NEW_GUIDE = "gameNewGuide";
    static constexpr const char* PERSONAL = "personal";
    static constexpr const char* NOTICE_IDS = "noticeIds";
    static constexpr const char* PAGEIDX = "pageIdx";
    static constexpr const char* BATTLEID = "battleId";
    static constexpr const char* LIST_VERSION = "listVersion";
    static constexpr const char* ROUNDS = "rounds";
    static constexpr const char* PASSWORD = "password";
    static constexpr const char* ROOM_ID = "roomId";
    static constexpr const char* TEAM_MODE = "teamMode";
    static constexpr const char* MEMBERIDX = "memberIdx";
    static constexpr const char* OPERATE = "operate";
    static constexpr const char* SERVER_LIST = "serverList";
    static constexpr const char* MATCH_REGION = "matchRegion";
    static constexpr const char* BATTLEVERSION = "battleVersion";
    static constexpr const char* CHESTIDX = "chestIdx";
    static constexpr const char* CHESTID = "chestId";
    static constexpr const char* SHIPID = "shipId";
    static constexpr const char* MODULES = "modules";
    static constexpr const char* SHOPMODULEIDX = "shopModuleIdx";
    static constexpr const char* SHOPMODULECOUNT = "shopModuleCount";
    static constexpr const char* MODULEIDX = "moduleIdx";
    static constexpr const char* PACKID = "packId";
    static constexpr const char* CREWID = "crewId";
    static constexpr const char* CREWIDX = "crewIdx";
    static constexpr const char* CREWIDS = "crewIds";
    static constexpr const char* DECKS = "decks";
    static constexpr const char* DECKIDX = "deckIdx";
    static constexpr const char* QUESTIDX = "questIdx";
    static constexpr const char* REWARDIDX = "rewardIdx";
    static constexpr const char* ITEM = "item";
    static constexpr const char* ITEMCOUNT = "itemCount";
    static constexpr const char* ACHTYPE = "achType";
    static constexpr const char* AREA = "area";
    static constexpr const char* RECHARGEIDX = "rechargeIdx";
    static constexpr const char* EXCHANGEIDX = "exchangeIdx";
    static constexpr const char* PRODUCTID = "productId";
    static constexpr const char* RECEIPT = "receipt";
    static constexpr const char* SIGN = "sign";
    static constexpr const char* RETRY_CREATE_ORDER = "retryOrder";
    static constexpr const char* TRANSCATION = "tid";
    static constexpr const char* TID = "tid";
    static constexpr const char* TRANSID = "transId";
    static constexpr const char* IAPTYPE = "packageName";
    static constexpr const char* S_ORDER = "orderStruct";
    static constexpr const char* ORDER_ID = "orderId";
    static constexpr const char* CLANID = "clanId";
    static constexpr const char* CLAN_REGION = "clanRegion";
    static constexpr const char* CLANNAME = "clanName";
    static constexpr const char* OLD_CLANNAME = "oldClanName";
    static constexpr const char* OLD_CLANREGION = "oldClanRegion";
    static constexpr const char* CLANCONFIRM = "clanConfirm";
    static constexpr const char* CLANAVAILA = "available";
    static constexpr const char* CLANBEGIN = "clanBegin";
    static constexpr const char* CLANEND = "clanEnd";
    static constexpr const char* MSGIDX = "msgIdx";
    static constexpr const char* DESCRIPTION = "description";
    static constexpr const char* PUBLISH = "publish";
    static constexpr const char* REQUIREMENT = "requirement";
    static constexpr const char* AFK = "afk";
    static constexpr const char* SCORE = "score";
    static constexpr const char* LID = "lid";
    static constexpr const char* CHATMSG = "chatMsg";
    static constexpr const char* CHATIDX = "chatIdx";
    static constexpr const char* TEAMID = "teamId";
    static constexpr const char* TEAMIDS = "teamIds";
    static constexpr const char* DONATECOUNT = "donateCount";
    static constexpr const char* LEAGUE_TYPE = "leagueType";

    // One named request value: integers, bools, texts (std::optional<std::string>
    // none is null), lists, dictionaries and records (JsonRecord.h).
    template <class T>
    static EncoderPack Pack(const std::string& name, const T& value) {
        return EncoderPack(name, kh_record::ValueToJson<nlohmann::ordered_json>(value));
    }
    static EncoderPack Pack(const std::string& name, const char* value) {
        return EncoderPack(name, value ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr));
    }

    // The entry of every operation: LZMA reply, no error action.
    static void SendMsg(const std::string& order, Handler callback, bool showLoading,
                        const std::vector<EncoderPack>& packs, NoReply noReply = nullptr);
    // The same with the compression flag ("getReplayContent": false, plain text).
    static void SendMsg(bool useLzma, const std::string& order, Handler callback, bool showLoading,
                        const std::vector<EncoderPack>& packs, NoReply noReply = nullptr);
    // The same with an action run on each time-out of a background request.
    static void SendMsg(const std::string& order, Handler callback, bool showLoading, std::function<void()> ercb,
                        const std::vector<EncoderPack>& packs, NoReply noReply = nullptr);

    // The hint of a lobby error code as a warning line, only while the lobby's
    // legion message area exists (the lobby scene); unknown codes show nothing.
    static void HandleErrorCode(int errorCode);
    // The hint key and its arguments; empty key for codes without a hint.
    static std::pair<std::string, std::vector<std::string>> ErrorHint(int errorCode);

    // The id of the logged-in player; empty before the login.
    static std::string PlayerId();

    // --- reply readers ---
    // `note`, when given, reads what the record cannot hold from the reply first.
    template <class T>
    static Reader Ordinary(std::function<void(std::shared_ptr<T>)> cb,
                           std::function<void(T&, const ResponsePackage&)> note = nullptr) {
        return [cb = std::move(cb), note = std::move(note)](std::shared_ptr<ResponsePackage> pkg) {
            std::shared_ptr<T> r;
            if (!pkg || !pkg->ParseData(r)) return ReplyUse::Unreadable;
            if (note) note(*r, *pkg);
            if (cb) cb(r);
            return ReplyUse::Answered;
        };
    }
    template <class T>
    static Reader OnSuccess(std::function<void(std::shared_ptr<T>)> cb) {
        return [cb = std::move(cb)](std::shared_ptr<ResponsePackage> pkg) {
            const auto* ok = pkg ? (*pkg)["success"] : nullptr;
            if (ok && ok->is_boolean() && !ok->get<bool>()) return ReplyUse::Refused;
            std::shared_ptr<T> r;
            if (!ok || !ok->is_boolean() || !pkg->ParseData(r)) return ReplyUse::Unreadable;
            if (cb) cb(r);
            return ReplyUse::Answered;
        };
    }
    template <class T>
    static Reader Always(std::function<void(std::shared_ptr<T>)> cb) {
        return [cb = std::move(cb)](std::shared_ptr<ResponsePackage> pkg) {
            std::shared_ptr<T> r;
            if (pkg) pkg->ParseData(r);
            if (cb) cb(r);
            return ReplyUse::Answered;
        };
    }

    // --- operations of the login road ---
    // "login" (background). success true: the server clock is set from "ts"
    // and the callback gets the profile; success false: the callback gets
    // null; no boolean "success", or a profile that does not convert: the
    // "ended without reply" road (by default the restart dialog, which says
    // the answer could not be read when one came; a login dropped because
    // another still waits shows nothing).
    static void LoginMsg(std::function<void(std::shared_ptr<Player>)> callback, const LoginInfo& infos,
                         NoReply noReply = nullptr);
    static std::vector<EncoderPack> LoginPacks(const LoginInfo& infos);
    // What the login road shows when the login ends without a usable reply.
    static void ShowLoginEndedDialog(LobbyEnd::Kind kind);

#include "session/OutsiderIOOperations.inc"
};
