#pragma once
// The lobby request transport. Two queues, each with at most one request in
// flight: the foreground queue (the loading indicator shows while it has
// work; a time-out asks the player to retry, once no dialog that bars every
// other is up) and the background queue (a time-out re-sends once by
// itself). Pumped once per rendered frame; replies
// are decoded from LZMA-alone and handed to the request's callback on the
// main thread. A request whose path already waits in its queue is dropped.
//
// Init (start, restart, return from a battle) drops every waiting request and
// both slots, cancels the attempts on the wire and bumps a generation number,
// so a completion that arrives later is ignored instead of reaching freed
// state.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Singleton.h"
#include "session/EncoderPack.h"
#include "session/LobbyEnd.h"
#include "session/ResponsePackage.h"

enum class HttpProxyState { WAIT = 0, PROCESS = 1, TIMEOUT = 2, COMPLATE = 3, STOP = 4, ERROR = 5 };

class HttpConnection;

// One lobby request, from its queue to its reply.
class HttpProxy : public std::enable_shared_from_this<HttpProxy> {
public:
    static inline int HTTP_TIMEOUT = 15;  // seconds per attempt

    std::string preOrder;  // the path, e.g. "login"
    std::string preUrl;    // the lobby address when the request was made
    std::string preHsp;    // body
    std::string reHsp;     // re-send body: the same with "retry": true last
    std::function<void(std::shared_ptr<ResponsePackage>)> preCallBack;
    std::function<void(HttpProxyState, bool)> changeState;
    std::function<void()> errorCallback;
    bool useLZMA = true;
    bool isMain = false;

    // The attempt in flight (0: none) and when it started, on GameTime's monotonic clock.
    uint64_t request = 0;
    int64_t startedMs = 0;
    // Status of the last unexpected answer and its body, kept for the error text.
    std::optional<long> lastStatus;
    std::string lastBody;

    // Runs once when the request ends without a usable reply: status 404, an
    // error status or an undecodable body, the background give-up after two
    // time-outs, a reply without the envelope ("ts"), or a request dropped
    // because its path already waited. The facade also runs it when the
    // reply is refused or does not convert into its record.
    NoReply endedWithoutReply;
    void EndWithoutReply(LobbyEnd::Kind kind) {
        NoReply action = std::move(endedWithoutReply);
        endedWithoutReply = nullptr;
        if (action) action(LobbyEnd{kind, 0, preOrder});
    }

    // Older callers get the reply object itself, without the envelope check.
    std::function<void(const nlohmann::json&)> rawCallBack;

    void Request(const std::string& order, const std::string& hsp);
    void Request(bool retry) { Request(preOrder, retry ? reHsp : preHsp); }
    std::string GetErrMsg() const { return lastStatus ? lastBody : std::string("lastRes is null"); }
    long GetCode() const { return lastStatus ? *lastStatus : 88888; }

    // Completion of one attempt: responded false means no answer at all.
    void OnRequestFinished(bool responded, long status, std::string body, bool whole = true);
    void ProResquest(bool finished, const std::string& bytes);
    void ProData(bool finished, const std::string& text);
    // A reply the test transport handed over already parsed.
    void ProParsed(nlohmann::ordered_json reply);

    // Checks the attempt's time-out; true when it fired.
    bool CheckTimeout(int64_t nowMs);
    void Abort();

    uint64_t generation = 0;
};

class HttpConnection : public Singleton<HttpConnection> {
public:
    std::deque<std::shared_ptr<HttpProxy>> mainQueue;
    std::deque<std::shared_ptr<HttpProxy>> backgroundQueue;
    std::shared_ptr<HttpProxy> currentMain;
    std::shared_ptr<HttpProxy> currentBack;
    int32_t reConnect = 0;

    void Init();
    void Update();

    // Builds and queues one request (see the header comment); returns at once.
    void Request(bool useLzma, const std::string& order,
                 std::function<void(std::shared_ptr<ResponsePackage>)> callback, bool showLoading,
                 std::function<void()> errCallback, const std::vector<EncoderPack>& arg,
                 NoReply endedWithoutReply = nullptr);
    static std::vector<EncoderPack> AddProperty(const std::vector<EncoderPack>& arg, const std::string& name,
                                                nlohmann::ordered_json value);
    // False when the request was dropped: its path already waits in the queue.
    bool Enqueue(std::deque<std::shared_ptr<HttpProxy>>& queue, std::shared_ptr<HttpProxy> proxy);
    void ChangeState(HttpProxyState st, bool isMain);
    void ReSend();

    // The older form: named values as one JSON object (members in its order);
    // the callback gets the decoded reply object, whatever its members. False
    // when the path already waits in that queue.
    bool Send(const std::string& path, const nlohmann::json& params, bool foreground,
              std::function<void(const nlohmann::json&)> onReply);

    // A stand-in for the lobby server used by tests: it gets the path and the
    // request's members and answers once with the reply object (later, or
    // never). While it is set no HTTP request is made. The reply's members
    // reach the handlers in the order the stand-in wrote them.
    using Reply = std::function<void(const nlohmann::ordered_json& reply)>;
    using Transport = std::function<void(const std::string& path, const nlohmann::json& params, Reply done)>;
    static inline Transport transport;

    // Runs `action` at the start of the next pump (a dropped request's
    // "ended without reply": never inside the call that asked). A restart
    // of the transport drops what is still to run.
    void EndLater(NoReply action, LobbyEnd end);

    // Whether the loading indicator is up (mirrors TipTools).
    bool loadingShown = false;
    int initCount = 0;
    uint64_t generation = 0;
    size_t Waiting(bool foreground) const { return (foreground ? mainQueue : backgroundQueue).size(); }

    // Everything that passed the wire, for tests and the demo's road print:
    // "send <path>", "recv <path>", "timeout <path>", "stop <path>", "error <path>",
    // "drop <path>" (not queued: the path already waited).
    static inline std::function<void(const std::string&)> trace;

private:
    friend class Singleton<HttpConnection>;
    HttpConnection() = default;
    static inline uint64_t lastGeneration_ = 0;

    std::vector<std::pair<NoReply, LobbyEnd>> endsDue_;
    // The foreground request whose retry dialog waits for a dialog that bars
    // every other to go: shown then, or the loading indicator would block
    // every touch with nothing left to answer.
    std::weak_ptr<HttpProxy> retryOwed_;

    void ProcMainHttp(HttpProxyState st);
    void ProcBackGroundHttp(HttpProxyState st);
    void AskRetry();
    void ShowLoading(bool on);
};
