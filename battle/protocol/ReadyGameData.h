#pragma once
// Pre-game data of the battle being prepared: the player records, the last
// preparation message, the own team and in-battle id, and how long the ship
// pick lasts. Class-wide, so that the ship pick, the battle information
// pop-up, the chat and the battle read one copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace all_msg {
class PB_WS_SC_PlayerInfo;
class PB_WS_SC_PrepareGameInfo;
class PB_WS_PlayerShipSelect;
class PB_WS_PlayerVoiceChat;
enum TEAM_TYPE : int;
}  // namespace all_msg

using PlayerInfoPtr = std::shared_ptr<all_msg::PB_WS_SC_PlayerInfo>;
using PrepareGameInfoPtr = std::shared_ptr<all_msg::PB_WS_SC_PrepareGameInfo>;

class ReadyGameData {
public:
    ReadyGameData() = delete;

    // At each battle login and replay start: no records, no preparation
    // message. The own team, id and pick time stay.
    static void Init();
    static void AddPlayerInfo(const PlayerInfoPtr& info);
    static PlayerInfoPtr GetPlayerInfoById(uint32_t id);
    static void UpdatePlayerInfo(const all_msg::PB_WS_PlayerShipSelect& select);
    static void UpdatePlayerVoice(const all_msg::PB_WS_PlayerVoiceChat& chat);
    static void SetPrePareGameInfo(const PrepareGameInfoPtr& info);
    static void SetPrePareGameInfoForReplay(const PrepareGameInfoPtr& info);

    static PrepareGameInfoPtr GetGameInfo() { return gameInfo; }
    static std::vector<PlayerInfoPtr>& GetPlayerInfos() { return playerInfos; }
    static std::vector<PlayerInfoPtr> GetSelfPlayerList();
    static std::vector<PlayerInfoPtr> GetEmyPlayerList();
    static float GetChooseShipTime() { return chooseShipTime; }
    // The first argument is not used; kept for the callers' shape.
    static int GetTeamRealPlayerCnt(const PrepareGameInfoPtr& info, int teamId);

    static all_msg::TEAM_TYPE MyTeam() { return myTeam; }
    static uint32_t PlayerId() { return playerId; }

    // Where the stored voice switches and the battle's voice channel live.
    // Defaults: the settings store, the platform's voice chat and BatNet.
    struct VoiceHooks {
        std::function<bool()> loadHear;
        std::function<bool()> loadSpeak;
        std::function<void(const std::string& battleId, int teamId, bool alone)> setChannelId;
        std::function<void(uint32_t playerId, bool hear, bool speak)> sendVoiceState;
    };
    static VoiceHooks& Voice();

    static std::vector<PlayerInfoPtr> playerInfos;
    static PrepareGameInfoPtr gameInfo;
    static all_msg::TEAM_TYPE myTeam;
    static float chooseShipTime;
    static uint32_t playerId;

private:
    // The voice channel of this battle: joined once both the preparation
    // message and the own record are in, whichever comes first on the wire.
    static void JoinVoiceWhenReady();
    static bool OwnRecordKnown();
    enum class VoiceJoin { None, Waiting, Joined };
    static inline VoiceJoin voiceJoin = VoiceJoin::None;
    static inline std::string voiceMid;
    static inline bool voiceAlone = true;  // as the channel was last set
};
