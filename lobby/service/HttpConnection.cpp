/*
 * Send only queues a request; Update starts it and, in a later pass, hands its stored reply to the
 * callback. Init empties both queues and raises the generation, which is how replies to older
 * requests are recognised and dropped.
 */
#include "lobby/service/HttpConnection.h"

#include "lobby/service/OutsiderIO.h"

void HttpConnection::Init() {
    ++initCount;
    ++generation_;
    fg_ = Queue{};
    bg_ = Queue{};
    loadingShown = false;
}

bool HttpConnection::Send(const std::string& path, nlohmann::json params, bool foreground,
                          Reply onReply) {
    Queue& q = foreground ? fg_ : bg_;
    // Only waiting requests are compared, so a path already in flight can be queued once more.
    for (const Request& r : q.waiting)
        if (r.path == path) return false;
    q.waiting.push_back(Request{path, std::move(params), std::move(onReply)});
    return true;
}

void HttpConnection::Update() {
    Pump(fg_, true);
    Pump(bg_, false);
}

void HttpConnection::Pump(Queue& q, bool foreground) {
    if (q.inFlight && q.reply) {
        // The slot is emptied before the callback runs, so the callback may call Send or Init.
        Request done = std::move(*q.inFlight);
        nlohmann::json reply = std::move(*q.reply);
        q.inFlight.reset();
        q.reply.reset();
        uint64_t gen = generation_;
        if (done.onReply) done.onReply(reply);
        if (gen != generation_) return;  // the callback reset the queues
    }
    if (q.inFlight) return;
    if (q.waiting.empty()) {
        if (foreground) loadingShown = false;
        return;
    }
    // The slot is filled before sending because a transport may answer at once, and an answer
    // without a request in flight is ignored.
    q.inFlight = std::move(q.waiting.front());
    q.waiting.pop_front();
    if (foreground) loadingShown = true;
    uint64_t gen = generation_;
    Queue* target = &q;
    auto done = [this, gen, target](const nlohmann::json& reply) {
        if (gen != generation_ || !target->inFlight) return;
        target->reply = reply;
    };
    const Transport& send = transport ? transport : OutsiderIO::StandInLobby();
    send(q.inFlight->path, q.inFlight->params, done);
}
