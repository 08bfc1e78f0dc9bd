#pragma once
// One match request of the player: "joinMatch", then "pollingMatch" every
// 2 s until the lobby answers with a battle server address or "END".
//
// Every chain ends: in "END", in an address (the battle starts), or in a
// failure told to the failure action: a refusal ("success" false; the
// lobby's hint is shown), a request that ended without a reply (the
// transport's dialog is shown), or an address that does not parse. Without a
// failure action a refusal and a lost reply end the chain quietly, and a bad
// address ends it as "END".
//
// One chain runs at a time: starting a match or a poll makes that game the
// current one, and the replies and the pending re-poll of an older game do
// nothing (the re-poll delay cannot be cancelled, so it checks instead).
// A restart of the lobby client (its transport made again) ends the chain
// too: it belonged to the session the restart closed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/BattleAddress.h"

struct JoinMatchRes;
struct PollingMatchRes;
struct LobbyEnd;

class MatchGame : public std::enable_shared_from_this<MatchGame> {
public:
    using Result = std::function<void(const std::string& answer, int remaining)>;
    struct Failure {
        enum class Kind { Refused, NoReply, BadAddress };
        Kind kind = Kind::NoReply;
        std::string path;  // "joinMatch" or "pollingMatch"
        std::string text;  // what went wrong, for the log or a dialog
    };
    using Failed = std::function<void(const Failure&)>;

    static constexpr float POLL_INTERVAL = 2.0f;
    static constexpr const char* MatchResult_End = "END";
    static constexpr const char* MatchResult_Wait = "WAIT";

    MatchGame(std::string playerId, Result onResult, Failed onFailed = nullptr);
    void StartMatch();
    void StartPolling();
    bool Current() const;

    // The reply handlers.
    void JoinMatch(const JoinMatchRes& r);
    void PollingMatch(const PollingMatchRes& r);

private:
    void Poll();
    void Fail(Failure f);
    void Ended(const std::string& path, const LobbyEnd& end);
    void MakeCurrent();
    std::string playerId_;
    uint64_t transport_ = 0;  // the transport generation the chain was started in
    Result matchCallback;
    Failed onFailed_;
};
