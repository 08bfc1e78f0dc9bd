#pragma once
// One match request of the player: "joinMatch", then "pollingMatch" every
// 2 s until the lobby answers with a battle server ("host:port") or "END".
#include <functional>
#include <memory>
#include <string>

class MatchGame : public std::enable_shared_from_this<MatchGame> {
public:
    using Result = std::function<void(const std::string& answer, int remaining)>;
    static constexpr float POLL_INTERVAL = 2.0f;

    MatchGame(std::string playerId, Result onResult);
    void StartMatch();
    void StartPolling();

    // Splits "host:port"; false (nothing stored) when the port is not a number in 1..65535.
    static bool SplitServer(const std::string& address, std::string& host, int& port);

private:
    void OnAnswer(const std::string& answer, int remaining, bool fromPoll);
    std::string playerId_;
    Result onResult_;
};
