/*
 * Turns events from the push connection into queued actions, hands them to registered listeners,
 * and reads ids and numbers out of their JSON payloads. Init opens the connection through
 * BestSocket and Update polls it; a received event runs through RevMsg to AddAction, which queues
 * it first and calls the message listeners after. Opening and errors go to the state listeners
 * instead. The queue, the listeners and the connection are static and shared by the whole program,
 * and the queue does not exist before the first Init, so events arriving earlier are dropped.
 */
#include "session/ChatSocket.h"

#include <exception>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ServerText.h"
#include "session/JsonRecord.h"
#include "session/Player.h"
#include "session/PlayerSession.h"

// ---------------------------------------------------------------- BatAction

namespace {

// An id reads the same whether it was sent as text or as a number: "42", 42 and 42.0 all give
// "42", while 1.5, true and null give nothing.
std::optional<std::string> AsText(const nlohmann::json& j) {
    if (j.is_string()) return server_text::StripControls(j.get_ref<const std::string&>());
    if (j.is_number_integer() || j.is_number_unsigned()) return j.dump();
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Below 9e15, which is under 2^53, a double holds whole numbers exactly and the cast to
        // int64_t cannot overflow. Larger ones give nothing rather than digits that may differ
        // from what was sent.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15) return std::to_string(static_cast<int64_t>(d));
    }
    return std::nullopt;
}

std::optional<int64_t> AsInt(const nlohmann::json& j) {
    // Refused before ReadValue is asked, so that true cannot come out as 1 or null as 0.
    if (j.is_boolean() || j.is_null() || j.is_object() || j.is_array()) return std::nullopt;
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 7.0 goes on to ReadValue; 7.5 stops here instead of being cut to 7.
        if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
    }
    int64_t v = 0;
    kh_record::ReadError err;
    if (!kh_record::ReadValue(j, v, err)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::string> BatAction::GetId() const { return AsText(data); }
std::optional<int64_t> BatAction::GetIndex() const { return AsInt(data); }

// A payload that is no object, a missing member and a member of the wrong type give the same empty
// result, so the caller cannot tell them apart.
std::optional<std::string> BatAction::TextMember(const char* name) const {
    if (!data.is_object()) return std::nullopt;
    auto it = data.find(name);
    if (it == data.end()) return std::nullopt;
    return AsText(*it);
}

std::optional<int64_t> BatAction::IntMember(const char* name) const {
    if (!data.is_object()) return std::nullopt;
    auto it = data.find(name);
    if (it == data.end()) return std::nullopt;
    return AsInt(*it);
}

// ---------------------------------------------------------------- BestSocket

BestSocket::BestSocket(const std::string& url) {
    SocketIoOptions o;
    o.eio = GameConfig::PUSH_EIO == 3 ? 3 : 4;
    // When creation fails, Manager stays null. The other methods test for that, so the object then
    // acts as a closed socket: SendMsg gives false and GetState gives Closed.
    try {
        Manager = SocketIoClient::Create(url, o);
        if (!Manager) Outlog::Debug("bestScoekt init exception not a push address: " + url);
    } catch (const std::exception& ex) {
        Outlog::Debug(std::string("bestScoekt init exception ") + ex.what());
        Manager.reset();
    }
}

void BestSocket::ConnectServer(std::function<void()> open, std::function<void(const std::string&)> error,
                               std::function<void(const std::string&, nlohmann::json&, std::string_view)> revMsg) {
    // Without a manager none of the callbacks is called, not even error.
    if (!Manager) return;
    Manager->Connect({std::move(open), std::move(error), std::move(revMsg)});
}

bool BestSocket::SendMsg(const std::string& order, const nlohmann::json* s) {
    return Manager && Manager->Emit(order, s);
}

bool BestSocket::IsOpen() const { return Manager && Manager->IsOpen(); }

SocketIoClient::State BestSocket::GetState() const {
    return Manager ? Manager->GetState() : SocketIoClient::State::Closed;
}

void BestSocket::Disconnect() {
    if (Manager) Manager->Disconnect();
}

void BestSocket::Poll() {
    if (Manager) Manager->Poll();
}

int BestSocket::Connections() const { return Manager ? Manager->Connections() : 0; }

// ---------------------------------------------------------------- ChatSocket

void ChatSocket::Init(const std::string& url) {
    auto pd = PlayerSession::Profile();
    const std::string account = pd ? pd->id : std::string();
    // Another push server named by the version document since, or another
    // account than the one this connection was registered for: a fresh
    // connection, so the server's old registration ends with the old one.
    const bool moved = bs && (url != turl || (!account_.empty() && account != account_));
    turl = url;
    // Recorded before the early return, so a connection opened without an account takes on the
    // first one that logs in: account_ goes from "" to "A" with no reconnect, and a later "B"
    // counts as moved.
    account_ = account;
    if (bs && !moved) return;  // the connection of the first login stays
    if (moved) {
        // Unlike Logout, this leaves the listeners registered; only the old connection and its
        // queued events go.
        bs->Disconnect();
        bs.reset();
        if (package) package->clear();
    }
    if (!package) package = std::make_unique<std::deque<BatAction>>();
    Open();
}

void ChatSocket::Open() {
    // bs is set before ConnectServer, so a callback made during that call already finds it.
    bs = std::make_unique<BestSocket>(turl);
    created = true;
    bs->ConnectServer([] { OnOpen(); }, [](const std::string& why) { SocketErr(why); },
                      [](const std::string& n, nlohmann::json& a, std::string_view p) { RevMsg(n, a, p); });
}

void ChatSocket::Update() {
    if (bs) bs->Poll();
}

void ChatSocket::OnOpen() {
    Outlog::Info("chat server connect is succesed.");
    if (trace) trace("connect");
    auto listeners = checkState;  // a listener may register others
    for (auto& l : listeners)
        if (l.fn) l.fn(true);
}

void ChatSocket::SocketErr(const std::string& why) {
    if (trace) trace("error " + why);
    if (bs && !checkState.empty()) {
        Outlog::Debug("sockect err");
        auto listeners = checkState;
        for (auto& l : listeners) {
            // A listener that throws is logged, and the ones after it are still told.
            try {
                if (l.fn) l.fn(false);
            } catch (const std::exception& ex) {
                Outlog::Debug(std::string("socket err dis ") + ex.what());
            }
        }
    }
    Outlog::Debug("socket err... " + why);
}

// The argument is moved into the BatAction, so the caller must not read its JSON afterwards. trace
// sees the event even when AddAction then drops it.
void ChatSocket::RevMsg(const std::string& name, nlohmann::json& arg, std::string_view packet) {
    // Every push event passes here: the line is made only when it is written.
    if (Outlog::IsEnableFor(Levels::Debug)) Outlog::Debug("rev = " + std::string(packet.substr(0, 512)));
    if (trace) trace("event " + name);
    AddAction(BatAction(name, std::move(arg)));
}

void ChatSocket::AddAction(BatAction action) {
    if (!package) return;
    // Logged out: nothing reaches the screens until the next login.
    if (!PlayerSession::Profile()) return;
    package->push_back(action);
    while (package->size() > MAX_QUEUE) package->pop_front();
    // Copies the shared pointer, not the vector. The queue holds its own copy of the action, so a
    // listener may take or clear queued events while it still reads this one.
    const auto listeners = addMsgAction;  // a listener may register others
    if (!listeners) return;
    for (const MsgListener& l : *listeners)
        if (l.fn) l.fn(action);
}

void ChatSocket::AddStateListenner(const std::string& name, std::function<void(bool)> listener) {
    // A replaced listener also moves to the end of the calling order.
    std::erase_if(checkState, [&](const StateListener& l) { return l.name == name; });
    checkState.push_back({name, std::move(listener)});
}

void ChatSocket::AddNewMsgListenner(const std::string& name, std::function<void(const BatAction&)> listener) {
    // The new list is built beside the old one and put in place whole, so an AddAction that is
    // still running goes on over the vector it holds.
    auto next = addMsgAction ? std::make_shared<std::vector<MsgListener>>(*addMsgAction)
                             : std::make_shared<std::vector<MsgListener>>();
    std::erase_if(*next, [&](const MsgListener& l) { return l.name == name; });
    next->push_back({name, std::move(listener)});
    addMsgAction = std::move(next);
}

void ChatSocket::SendMsg(const std::string& order, const std::optional<nlohmann::json>& s) {
    Outlog::Debug("Chat socket send msg: " + order);
    // A missing s becomes a null pointer, which is not the same as an s that holds a JSON null.
    if (!bs || !bs->SendMsg(order, s ? &*s : nullptr)) {
        Outlog::Debug("ChatSocket send Msg ERROR... " + order);
        return;
    }
    if (trace) trace("emit " + order);
}

bool ChatSocket::IsOpen() { return bs && bs->IsOpen(); }

void ChatSocket::Logout() {
    // The listeners go before the connection does, so anything reported while it closes reaches no
    // screen.
    account_.clear();
    if (package) package->clear();
    addMsgAction.reset();
    checkState.clear();
    // The server ties the old account to this connection: a fresh one
    // carries nothing of it. It is made at the next login.
    if (bs) {
        bs->Disconnect();
        bs.reset();
    }
}

void ChatSocket::Close() {
    // bs itself is kept, so a later Init with the same address and account would return early
    // without connecting again.
    if (bs) bs->Disconnect();
}

std::optional<BatAction> ChatSocket::GetAction() {
    if (!package || package->empty()) return std::nullopt;
    BatAction a = std::move(package->front());
    package->pop_front();
    return a;
}

std::optional<BatAction> ChatSocket::PeekAction() {
    if (!package || package->empty()) return std::nullopt;
    return package->front();
}

void ChatSocket::ClearAction() {
    if (package) package->clear();
}

size_t ChatSocket::QueueSize() { return package ? package->size() : 0; }

int ChatSocket::Connections() { return bs ? bs->Connections() : 0; }

void ChatSocket::ResetForTests() {
    bs.reset();
    package.reset();
    checkState.clear();
    addMsgAction.reset();
    turl.clear();
    account_.clear();
    created = false;
    trace = nullptr;
}
