#pragma once
// The lobby request transport: a foreground queue (with the loading
// indicator) and a background queue, each with one request in flight, pumped
// once per rendered frame. A request whose path already waits in its queue is
// not queued again. Replies are delivered on the main thread in a later frame.
//
// The HTTP client itself plugs in through `transport`; without one the
// requests go to the stand-in lobby in OutsiderIO.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Singleton.h"

class HttpConnection : public Singleton<HttpConnection> {
public:
    using Reply = std::function<void(const nlohmann::json& reply)>;
    // Sends one request; the transport calls `done` once with the reply object.
    using Transport = std::function<void(const std::string& path, const nlohmann::json& params, Reply done)>;

    void Init();
    void Update();
    // False when a request of that path already waits in the queue.
    bool Send(const std::string& path, nlohmann::json params, bool foreground, Reply onReply);

    static inline Transport transport;
    bool loadingShown = false;
    int initCount = 0;
    size_t Waiting(bool foreground) const { return (foreground ? fg_ : bg_).waiting.size(); }

private:
    friend class Singleton<HttpConnection>;
    HttpConnection() = default;

    struct Request {
        std::string path;
        nlohmann::json params;
        Reply onReply;
    };
    struct Queue {
        std::deque<Request> waiting;
        std::optional<Request> inFlight;
        std::optional<nlohmann::json> reply;
    };
    void Pump(Queue& q, bool foreground);

    Queue fg_;
    Queue bg_;
    uint64_t generation_ = 0;  // replies of requests dropped by Init are ignored
};
