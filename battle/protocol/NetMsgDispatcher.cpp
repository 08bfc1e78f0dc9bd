/*
 * Turns queued packets into handler calls and link state. Start opens the connection and sets
 * CONNECTING; Update then drains the queue, changes the state on the control events it finds there
 * and runs the silence timer. Outgoing messages are built as NetPacket frames and go through
 * SendPacket to the client. The static instance points to the dispatcher built last until that one
 * is destroyed or disconnected, and NetPacket::SendToCurrentLink finds the link through it.
 */
#include "battle/protocol/NetMsgDispatcher.h"

#include <cstdio>

#include "core/Outlog.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "proto/all_msg.pb.h"

float EngineFrameClock::DeltaTime() { return engine::Time::deltaTime(); }

float SteadyFrameClock::DeltaTime() {
    auto now = std::chrono::steady_clock::now();
    float d = _started ? std::chrono::duration<float>(now - _last).count() : 0.0f;
    _started = true;
    _last = now;
    return d;
}

// tempDt is divided by 1000, so 50 gives a dt of 0.05. A null clock falls back to the engine's
// frame time, so Update can use _clock unchecked.
NetMsgDispatcher::NetMsgDispatcher(ServerType serverType, int tempDt, HandleMessage handler, std::string _pid,
                                   std::shared_ptr<NetFrameClock> clock, const HandshakeConfig& config)
    : dt(static_cast<float>(tempDt) / 1000.0f),
      pid(std::move(_pid)),
      m_tcpClient(std::make_unique<NetTCPClient>(this, config)),
      m_handler(std::move(handler)),
      _clock(clock ? std::move(clock) : std::make_shared<EngineFrameClock>()) {
    mServerType = serverType;
    instance = this;
}

NetMsgDispatcher::~NetMsgDispatcher() {
    *_alive = false;
    // A dispatcher built later may already have taken over instance, so only its own entry is
    // cleared.
    if (instance == this) instance = nullptr;
    // The client goes first, while this queue still exists for its worker.
    m_tcpClient.reset();
}

NetMsgDispatcher* NetMsgDispatcher::GetInstance() { return instance; }

// While a link is connecting or connected this returns true without looking at ip and port. After
// a failed Connect the state is still DISCONNECTED, so Start can be called again.
bool NetMsgDispatcher::Start(const std::string& ip, int port) {
    if (m_state != NetState::DISCONNECTED) return true;
    // A CONNECTION_LOST left over from an earlier link would otherwise end the new one at its
    // first Update.
    ClearAllPackets();
    m_timeoutTimer = 0.0f;
    if (!m_tcpClient->Connect(ip, port)) return false;
    Outlog::Debug("Connect battle server..................OK");
    m_state = NetState::CONNECTING;
    return true;
}

void NetMsgDispatcher::Hand(const NetPacketPtr& p) {
    packet = p;
    if (m_handler) m_handler(p);
}

void NetMsgDispatcher::Update() {
    if (m_state == NetState::DISCONNECTED) return;
    // This copy keeps the flag readable after a handler has destroyed the dispatcher and its
    // members.
    std::shared_ptr<bool> alive = _alive;
    float frame = _clock->DeltaTime();
    // The client runs before the queue is counted, so packets it adds now already end the silence
    // in this frame.
    m_tcpClient->Update();
    if (PacketSize() == 0) {
        m_timeoutTimer += frame;
    } else {
        // Any packet counts as a sign of life, a server ping included, and cancels a timeout that
        // is under way.
        isTimeOut = false;
        m_timeoutTimer = 0.0f;
        timeOutTip = "no";
    }

    while (NetPacketPtr p = GetPacket()) {
        switch (p->TOID()) {
            case MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED:
                // The state changes before the handler runs, so IsConnected() is already true
                // inside it.
                m_state = NetState::CONNECTED;
                Hand(p);
                break;
            case MessageIdentifiers::CONNECTION_ATTEMPT_FAILED:
                Outlog::Debug("CONNECTION_ATTEMPT_FAILED abort net...");
                timeOutTip += "ATTEMPT_FAILED";
                m_state = NetState::DISCONNECTED;
                Hand(p);
                break;
            case MessageIdentifiers::CONNECTION_LOST:
                Outlog::Debug("CONNECTION_LOST abort net... " + std::to_string(m_timeoutTimer));
                timeOutTip += "CONNECTION_LOST";
                // The loop goes on with the packets still queued; the null packet follows from the
                // switch below, unless the handler has called Start again by then.
                m_state = NetState::DISCONNECTED;
                Hand(p);
                break;
            case all_msg::MT_PB_Ping:
                SendPong();
                break;
            default:
                Hand(p);
                break;
        }
        if (!*alive) return;
        // Lets go of the member's reference, since a pooled packet is free again only when the
        // pool alone holds it.
        packet.reset();
    }

    switch (m_state) {
        case NetState::CONNECTED:
            // Silence is judged in two stages with strict comparisons. With frames of 1 s and
            // limits of 5, the ping goes out when the timer reaches 6; it then restarts from 0,
            // and the link is given up when it reaches 6 again.
            if (isTimeOut) {
                if (m_timeoutTimer > endTimeOut) {
                    // State and client are settled before the null packet goes out, so a handler
                    // may call Start from inside that call.
                    m_state = NetState::DISCONNECTED;
                    timeOutTip = "timeout";
                    m_tcpClient->Disconnect();
                    Hand(nullptr);
                    if (!*alive) return;
                }
            } else if (m_timeoutTimer > firstTimeOut) {
                m_timeoutTimer = 0.0f;
                isTimeOut = true;
                timeOutTip = "timeout";
                SendPing();
            }
            break;
        // Reached when the link ended during this Update, also by a handler calling Stop. The next
        // Update returns at its top, so the null packet is not repeated.
        case NetState::DISCONNECTED:
            m_tcpClient->Disconnect();
            Hand(nullptr);
            break;
        case NetState::CONNECTING:
            break;
    }
}

void NetMsgDispatcher::SendPacket(const NetPacketPtr& p) {
    m_tcpClient->SendFrame(p);
    m_tcpClient->UpdateSendStreamQueue();
}

namespace {

// Text arguments may come as text or as numbers.
bool AsText(const std::any& a, std::string& out) {
    // any_cast matches the exact stored type, so each accepted type needs its own line; a bool or
    // a double, for example, is refused. A null C string becomes empty text.
    if (const auto* s = std::any_cast<std::string>(&a)) { out = *s; return true; }
    if (const auto* c = std::any_cast<const char*>(&a)) { out = *c ? *c : ""; return true; }
    if (const auto* i = std::any_cast<int>(&a)) { out = std::to_string(*i); return true; }
    if (const auto* l = std::any_cast<long>(&a)) { out = std::to_string(*l); return true; }
    if (const auto* ll = std::any_cast<long long>(&a)) { out = std::to_string(*ll); return true; }
    if (const auto* u = std::any_cast<unsigned>(&a)) { out = std::to_string(*u); return true; }
    return false;
}

// Accepts the message by value, by raw pointer or in a shared_ptr. The result is borrowed from the
// argument, and a stored null pointer comes back as null, which the caller treats as missing.
template <class T>
const T* AsMessage(const std::any& a) {
    if (const auto* v = std::any_cast<T>(&a)) return v;
    if (const auto* p = std::any_cast<const T*>(&a)) return *p;
    if (const auto* q = std::any_cast<T*>(&a)) return *q;
    if (const auto* s = std::any_cast<std::shared_ptr<T>>(&a)) return s->get();
    return nullptr;
}

}  // namespace

// Wrong arguments and a NetError from building the frame end in a log line, so the caller is not
// told that nothing was sent.
void NetMsgDispatcher::Send(all_msg::MsgType type, const std::vector<std::any>& args) {
    try {
        if (type == all_msg::MT_PB_WS_CS_Login) {
            all_msg::PB_WS_CS_Login msg;
            std::string user, version;
            if (args.size() < 2 || !AsText(args[0], user) || !AsText(args[1], version)) {
                Outlog::Warn("battle login needs an account id and a version text; not sent");
                return;
            }
            msg.set_user_id(user);
            msg.set_version(version);
            SendPacket(NetPacket::Build(static_cast<std::uint16_t>(type), msg));
        } else if (type == all_msg::MT_PB_WS_Action) {
            // args[0] is not read for an action; the command and the state are copied into the
            // message, so the caller's objects are needed only during this call.
            const auto* cmd = args.size() > 1 ? AsMessage<all_msg::PB_WS_UserCmd>(args[1]) : nullptr;
            const auto* st = args.size() > 2 ? AsMessage<all_msg::PB_WS_MoveState>(args[2]) : nullptr;
            if (!cmd || !st) {
                Outlog::Warn("action needs a user command and a move state; not sent");
                return;
            }
            all_msg::PB_WS_Action msg;
            *msg.add_usercmds() = *cmd;
            *msg.add_movestates() = *st;
            SendPacket(NetPacket::Build(static_cast<std::uint16_t>(type), msg));
        } else {
            Outlog::Debug("send use params is not find type, type=" + all_msg::MsgType_Name(type));
        }
    } catch (const NetError& e) {
        Outlog::Warn(std::string("battle link: message not sent: ") + e.what());
    }
}

void NetMsgDispatcher::Send(const NetBitStream& stream) {
    m_tcpClient->Send(stream);
    m_tcpClient->UpdateSendStreamQueue();
}

void NetMsgDispatcher::SendPing() {
    all_msg::PB_Ping msg;
    msg.set_user_data(pid);
    SendPacket(NetPacket::Build(all_msg::MT_PB_Ping, msg));
}

void NetMsgDispatcher::SendPong() {
    all_msg::PB_Pong msg;
    msg.set_user_data(pid);
    SendPacket(NetPacket::Build(all_msg::MT_PB_Pong, msg));
}

// Sets both limits back to 5 s and restarts the count. isTimeOut stays as it is, so with a ping
// outstanding the server gets a fresh 5 s to answer.
void NetMsgDispatcher::SetGameTimeOut() {
    m_timeoutTimer = 0.0f;
    firstTimeOut = 5.0f;
    endTimeOut = 5.0f;
}

// Ends the link through the queue, so the handler sees the same CONNECTION_LOST and null packet as
// for a real loss, during an Update and not inside this call.
void NetMsgDispatcher::Abort() {
    if (m_state == NetState::DISCONNECTED) return;
    auto p = std::make_shared<NetPacket>();
    p->SetIDOnly(MessageIdentifiers::CONNECTION_LOST);
    AddPacket(std::move(p));
}

// Unlike Stop, this gives up instance, so BuildAndSend finds no link through it, and leaves
// m_state unchanged.
void NetMsgDispatcher::Disconnect() {
    m_tcpClient->Disconnect();
    if (instance == this) instance = nullptr;
}

// Called outside Update, this brings no null packet, because the next Update returns at once. The
// object stays the current instance and can be started again.
void NetMsgDispatcher::Stop() {
    char self[32];
    std::snprintf(self, sizeof self, "%p", static_cast<const void*>(this));
    engine::LogInfo(std::string(self) + " Stop connect");
    m_tcpClient->Disconnect();
    m_state = NetState::DISCONNECTED;
}

void NetPacket::SendToCurrentLink(const NetPacketPtr& p) {
    if (NetMsgDispatcher* d = NetMsgDispatcher::GetInstance()) d->SendPacket(p);
    else Outlog::Debug("no battle link; frame " + std::to_string(p->TOID()) + " dropped");
}
