#pragma once
// A Socket.IO client for the push server: Engine.IO revision 4 (or 3, for
// older servers) over a WebSocket (Boost.Beast; TLS through Asio and OpenSSL
// with the chain and host name verified), the default namespace, any-event
// subscription and emission of events with one argument.
//
// It has no thread: Poll, once per rendered frame on the main thread, runs
// the pending network steps and notifications, at most kStepsPerPoll of them
// (a server that never pauses cannot hold the frame; the rest wait for the
// next poll).
//
// Reconnection: after a lost or failed connection it tries again after a
// delay that starts at reconnectDelayMs and doubles up to
// reconnectDelayMaxMs, spread by the randomisation factor, without a limit
// of attempts; a connection that has not reached the namespace within
// timeoutMs counts as failed. A silent server (no heartbeat within the
// interval and time-out it announced) counts as lost.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct SocketIoOptions {
    int eio = 4;  // 4 or 3
    bool reconnection = true;
    int64_t reconnectDelayMs = 1000;
    int64_t reconnectDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    int64_t timeoutMs = 20000;
    // Longest text frame accepted from the server.
    size_t maxFrame = 1 << 20;
    // What may wait to go out, each message counted with its bookkeeping. A
    // server that stops reading while it keeps us answering (pings) would
    // otherwise hold our memory: past this the connection is dropped as
    // lost and made again after the reconnection delay.
    size_t maxSendBytes = 1 << 20;
};

class SocketIoClient {
public:
    enum class State { Closed, Connecting, Open, Waiting };

    struct Handlers {
        std::function<void()> onConnect;
        std::function<void(const std::string& reason)> onError;
        // Every event the server emits: its name, first argument (null when
        // none; the handler may take it) and the packet as received.
        std::function<void(const std::string& name, nlohmann::json& arg, std::string_view packet)> onEvent;
    };

    // Null when the address is not an http, https, ws or wss address.
    static std::unique_ptr<SocketIoClient> Create(const std::string& url, SocketIoOptions options = {});
    virtual ~SocketIoClient() = default;

    virtual void Connect(Handlers handlers) = 0;
    // False when not connected (the event is dropped).
    virtual bool Emit(const std::string& event, const nlohmann::json* arg) = 0;
    virtual bool IsOpen() const = 0;
    virtual State GetState() const = 0;
    virtual void Disconnect() = 0;
    virtual void Poll() = 0;

    // Connections made so far (a reconnection counts), for tests and the road print.
    virtual int Connections() const = 0;

    static constexpr int kStepsPerPoll = 4096;
};

// Socket.IO text packets, for the client and its tests.
namespace socketio_packet {
// "42" + JSON array [event] or [event, arg].
std::string Event(const std::string& event, const nlohmann::json* arg);
// The event name and first argument of a "42" packet (after the Engine.IO type);
// false when it is not a well-formed event, or when it nests deeper or holds
// a longer list than a lobby reply may (checked before anything copies it).
bool ParseEvent(std::string_view socketIoPacket, std::string& name, nlohmann::json& arg);
}  // namespace socketio_packet
