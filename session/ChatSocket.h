#pragma once
// The lobby push socket: one Socket.IO connection to the push server
// (GameConfig::CHAT_URL, the version document's push address + "socket.io/").
// Every event the server emits becomes a BatAction, is appended to one
// bounded queue and is passed at once to the message listeners; screens take
// queued events with GetAction. Update, once per rendered frame on the main
// thread, moves the connection on and delivers everything.
//
// The connection is made at the first login and kept across later logins and
// restarts; a push address that changed since is used (the connection is made
// anew), and so is a login of another account: the server ties the old
// account to the connection. While no player is logged in, received events
// are dropped. Logout empties the queue, drops the listeners and ends the
// connection (the next login connects afresh). Close ends it when the
// application quits.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/SocketIoClient.h"

// One received event: its name and its first argument (an object, a text, a
// number; null when the event had none).
struct BatAction {
    std::string currentOrder;
    nlohmann::json data;

    BatAction() = default;
    BatAction(std::string order, nlohmann::json payload) : currentOrder(std::move(order)), data(std::move(payload)) {}

    const std::string& GetCurrentOrder() const { return currentOrder; }
    const nlohmann::json& GetPackage() const { return data; }
    // The payload as text: a text as it is, a whole number as its decimal
    // digits; none for anything else (an object, a list, a fraction).
    std::optional<std::string> GetId() const;
    // The payload read as a decimal integer (a number or its decimal text); none otherwise.
    std::optional<int64_t> GetIndex() const;
    // A member of an object payload as text or integer, under the same rules; none when missing.
    std::optional<std::string> TextMember(const char* name) const;
    std::optional<int64_t> IntMember(const char* name) const;

    // Older readers' names.
    const std::string& name() const { return currentOrder; }
};
using ChatEvent = BatAction;

// Thin owner of the Socket.IO client's manager.
class BestSocket {
public:
    explicit BestSocket(const std::string& url);
    void ConnectServer(std::function<void()> open, std::function<void(const std::string&)> error,
                       std::function<void(const std::string&, nlohmann::json&, std::string_view)> revMsg);
    bool SendMsg(const std::string& order, const nlohmann::json* s);
    bool IsOpen() const;
    SocketIoClient::State GetState() const;
    void Disconnect();
    void Poll();
    int Connections() const;

    std::unique_ptr<SocketIoClient> Manager;
};

class ChatSocket {
public:
    ChatSocket() = delete;

    // Server events.
    static constexpr const char* NEW_MSG = "NEW_MSG";
    static constexpr const char* NEW_DONATE = "NEW_DONATE";
    static constexpr const char* CHECK_IN = "CHECK_IN";
    static constexpr const char* ONLINE = "ONLINE";
    static constexpr const char* LEAGUE_NEW_MSG = "LEAGUE_NEW_MSG";
    static constexpr const char* LEAGUE_CHECK_IN = "LEAGUE_CHECK_IN";
    static constexpr const char* LEAGION_JOB = "CLAN_JOB";
    static constexpr const char* CLAN_CONFIRM = "CLAN_CONFIRM";
    static constexpr const char* REFRESH_TEAM = "REFRESH_TEAM";
    static constexpr const char* NEW_TEAM = "NEW_TEAM";
    static constexpr const char* NEW_MAIL = "NEW_MAIL";
    static constexpr const char* ROOM_REFRESH = "ROOM_REFRESH";
    static constexpr const char* CHALLENGE_REFRESH = "CHALLENGE_REFRESH";

    // Events kept for the screens at most; the oldest go first.
    static constexpr size_t MAX_QUEUE = 512;

    static void Init(const std::string& url);
    static void Update();
    // Listeners with the same name replace each other (a screen made anew
    // replaces the registration of its earlier object).
    static void AddStateListenner(const std::string& name, std::function<void(bool)> listener);
    static void AddNewMsgListenner(const std::string& name, std::function<void(const BatAction&)> listener);
    // Emits the event with its one argument (none: no argument); logged and
    // dropped when not connected.
    static void SendMsg(const std::string& order, const std::optional<nlohmann::json>& s);
    static bool IsOpen();
    static void Logout();
    static void Close();
    static std::optional<BatAction> GetAction();
    static std::optional<BatAction> PeekAction();
    static void ClearAction();
    static size_t QueueSize();

    static inline std::string turl;
    // Whether the connection has been made (tests).
    static inline bool created = false;
    // Events received, in order, and events emitted, for tests and the road print.
    static inline std::function<void(const std::string& what)> trace;
    static int Connections();
    // An event as the socket hands it over (the socket, and tests without a server).
    static void Receive(const std::string& name, const nlohmann::json& arg) {
        nlohmann::json a = arg;
        RevMsg(name, a, name);
    }
    static void ReceiveState(bool connected) { connected ? OnOpen() : SocketErr("test"); }
    static void ResetForTests();

private:
    struct StateListener {
        std::string name;
        std::function<void(bool)> fn;
    };
    struct MsgListener {
        std::string name;
        std::function<void(const BatAction&)> fn;
    };
    static void Open();
    static void OnOpen();
    static void SocketErr(const std::string& why);
    static void RevMsg(const std::string& name, nlohmann::json& arg, std::string_view packet);
    static void AddAction(BatAction action);

    static inline std::unique_ptr<BestSocket> bs;
    static inline std::string account_;  // the account the connection was made for
    static inline std::unique_ptr<std::deque<BatAction>> package;
    static inline std::vector<StateListener> checkState;
    // Replaced, never changed in place: an event's listeners are those there
    // when it came, even when one of them registers another.
    static inline std::shared_ptr<const std::vector<MsgListener>> addMsgAction;
};
