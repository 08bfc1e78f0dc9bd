#include "battle/protocol/NetTCPClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>

#include "battle/protocol/Handshake.h"
#include "core/Outlog.h"
#include "engine/Log.h"

namespace {

// A frame waiting to go out: a built packet (sent from its own array, no
// copy) or a plain frame array.
struct Outgoing {
    NetPacketPtr packet;
    std::vector<std::uint8_t> bytes;
    std::size_t sent = 0;
    const std::uint8_t* Data() const { return packet ? packet->Bytes().data() : bytes.data(); }
    std::size_t Size() const {
        return packet ? std::min<std::size_t>(packet->Length(), packet->Bytes().size()) : bytes.size();
    }
};

bool WouldBlock(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == EINPROGRESS || err == ENOBUFS;
}

std::string ErrText(int err) { return std::strerror(err); }

timeval ToTimeval(int ms) {
    timeval tv{};
    if (ms < 0) ms = 0;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

bool SetTimeouts(int fd, int sendMs, int recvMs) {
    timeval s = ToTimeval(sendMs), r = ToTimeval(recvMs);
    return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &s, sizeof s) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r) == 0;
}

}  // namespace

// Everything the worker and the main thread share, under one lock. The
// worker owns the socket until the handshake is done (`ready`); until then
// the main thread only shuts it down to wake the worker, never closes it,
// so a descriptor number is never reused under the worker's feet.
struct NetTCPClient::Shared {
    std::mutex mu;
    std::condition_variable cv;
    NetworkManager* _netMgr = nullptr;  // receives every packet; cleared when the client goes
    int _socket = -1;
    bool socketExists = false;  // a socket was made and not yet forgotten
    bool connected = false;     // TCP connected: sends are accepted
    bool ready = false;         // handshake done: the main thread owns _socket
    bool attempt = false;       // a worker is resolving, connecting or handshaking
    bool cancelled = false;
    std::unique_ptr<NetFrameReader> _readStream;  // the frame being received, after the handshake
    std::deque<Outgoing> _sendStreamQueue;  // outgoing frames, oldest first
    std::size_t queuedBytes = 0;            // their bytes not yet sent

    void PushLocked(int id, const std::string& text) {
        if (!_netMgr) return;
        auto p = std::make_shared<NetPacket>();
        p->SetIDOnly(static_cast<std::uint16_t>(id));
        p->_error = text;
        _netMgr->AddPacket(std::move(p));
    }
    void CloseLocked() {
        if (_socket >= 0) {
            ::shutdown(_socket, SHUT_RDWR);
            ::close(_socket);
        }
        _socket = -1;
        socketExists = false;
        connected = false;
        ready = false;
        _readStream.reset();
    }
};

NetTCPClient::NetTCPClient(NetworkManager* netMgr, const HandshakeConfig& config)
    : _sh(std::make_shared<Shared>()), _config(config) {
    _sh->_netMgr = netMgr;
    _sendTimeout = config.socketTimeoutMs;
    _revTimeout = config.socketTimeoutMs;
}

NetTCPClient::~NetTCPClient() {
    {
        std::lock_guard<std::mutex> lock(_sh->mu);
        _sh->_netMgr = nullptr;
        _sh->cancelled = true;
        if (_sh->attempt && _sh->_socket >= 0) ::shutdown(_sh->_socket, SHUT_RDWR);
        if (!_sh->attempt) _sh->CloseLocked();
    }
    _sh->cv.notify_all();
    if (_worker.joinable()) {
        // A shut-down socket wakes the worker at once; only a name lookup
        // that is still running may keep it, and then it finishes alone.
        std::unique_lock<std::mutex> lock(_sh->mu);
        bool done = _sh->cv.wait_for(lock, std::chrono::seconds(3), [&] { return !_sh->attempt; });
        lock.unlock();
        if (done) _worker.join();
        else _worker.detach();
    }
}

bool NetTCPClient::Connect(const std::string& address, int remotePort) {
    {
        std::lock_guard<std::mutex> lock(_sh->mu);
        if (_sh->socketExists || _sh->attempt) return _sh->connected;
        _sh->attempt = true;
        _sh->cancelled = false;
    }
    if (_worker.joinable()) _worker.join();  // the previous attempt has ended
    try {
        _worker = std::thread(&NetTCPClient::Worker, _sh, _config, address, remotePort, _sendTimeout, _revTimeout);
    } catch (const std::exception& e) {
        Outlog::Warn(std::string("battle link: cannot start the connect worker: ") + e.what());
        std::lock_guard<std::mutex> lock(_sh->mu);
        _sh->attempt = false;
        return false;
    }
    return true;
}

void NetTCPClient::Worker(std::shared_ptr<Shared> sh, HandshakeConfig config, std::string address, int port,
                          int sendTimeout, int revTimeout) {
    auto finish = [&] {
        {
            std::lock_guard<std::mutex> lock(sh->mu);
            sh->attempt = false;
        }
        sh->cv.notify_all();
    };
    // Ends the attempt: the socket is closed before the event is queued.
    auto fail = [&](int id, const std::string& text) {
        {
            std::lock_guard<std::mutex> lock(sh->mu);
            sh->CloseLocked();
            sh->PushLocked(id, text);
        }
        finish();
    };

    // Name resolution.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int rc = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        fail(MessageIdentifiers::CONNECTION_ATTEMPT_FAILED,
             std::string("cannot resolve ") + address + ": " + ::gai_strerror(rc));
        return;
    }

    // The first address whose socket can be set up is the one tried.
    int fd = -1;
    addrinfo* chosen = nullptr;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        int buf = KSocketBufferSize;
        if (s >= 0 && setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf) == 0 &&
            setsockopt(s, SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf) == 0 && SetTimeouts(s, sendTimeout, revTimeout)) {
            fd = s;
            chosen = ai;
            break;
        }
        int err = errno;
        if (s >= 0) ::close(s);
        std::lock_guard<std::mutex> lock(sh->mu);
        sh->PushLocked(MessageIdentifiers::CONNECTION_ATTEMPT_FAILED, "socket set-up failed: " + ErrText(err));
    }
    if (fd < 0) {
        ::freeaddrinfo(list);
        // A lookup with no address would otherwise leave the owner waiting.
        if (!list) fail(MessageIdentifiers::CONNECTION_ATTEMPT_FAILED, address + " has no address");
        else finish();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(sh->mu);
        sh->_socket = fd;
        sh->socketExists = true;
        sh->_readStream.reset();
        if (sh->cancelled) {
            ::freeaddrinfo(list);
            sh->CloseLocked();
            sh->PushLocked(MessageIdentifiers::CONNECTION_LOST, "aborted");
            sh->attempt = false;
            sh->cv.notify_all();
            return;
        }
    }

    // Connect, bounded by the send time-out.
    int crc = ::connect(fd, chosen->ai_addr, chosen->ai_addrlen);
    int cerr = errno;
    ::freeaddrinfo(list);
    if (crc != 0) {
        if (cerr == ECONNREFUSED) fail(MessageIdentifiers::CONNECTION_ATTEMPT_FAILED, ErrText(cerr));
        else fail(MessageIdentifiers::CONNECTION_LOST, "connect failed: " + ErrText(cerr));
        return;
    }
    {
        std::unique_lock<std::mutex> lock(sh->mu);
        sh->connected = true;
        // The server greets first; give it its moment, unless we are called off.
        sh->cv.wait_for(lock, std::chrono::milliseconds(config.greetingWaitMs), [&] { return sh->cancelled; });
        // Frames queued before the greeting belong to no handshaken link.
        sh->_sendStreamQueue.clear();
        sh->queuedBytes = 0;
        if (sh->cancelled) {
            sh->CloseLocked();
            sh->PushLocked(MessageIdentifiers::CONNECTION_LOST, "aborted");
            sh->attempt = false;
            sh->cv.notify_all();
            return;
        }
    }

    // Greeting: one receive of at most 10 bytes.
    std::uint8_t greeting[handshake::KGreetingLen] = {};
    ssize_t got;
    do {
        got = ::recv(fd, greeting, sizeof greeting, 0);
    } while (got < 0 && errno == EINTR);
    if (got == 0) {
        fail(MessageIdentifiers::CONNECTION_ATTEMPT_FAILED, "");
        return;
    }
    if (got < 0) {
        int err = errno;
        if (err == ECONNREFUSED) fail(MessageIdentifiers::CONNECTION_ATTEMPT_FAILED, ErrText(err));
        else if (err == EAGAIN || err == EWOULDBLOCK) fail(MessageIdentifiers::CONNECTION_LOST, "no greeting: timed out");
        else fail(MessageIdentifiers::CONNECTION_LOST, "greeting read failed: " + ErrText(err));
        return;
    }

    handshake::Key key = handshake::KeyFromGreeting(greeting, static_cast<std::size_t>(got));
    handshake::Reply reply = handshake::BuildReply(config.tag, handshake::FreshNonce(), key);
    std::size_t sent = 0;
    while (sent < reply.size()) {
        ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            fail(MessageIdentifiers::CONNECTION_ATTEMPT_FAILED, "");
            return;
        }
        if (n < 0) {
            int err = errno;
            if (err == ECONNREFUSED) fail(MessageIdentifiers::CONNECTION_ATTEMPT_FAILED, ErrText(err));
            else fail(MessageIdentifiers::CONNECTION_LOST, "reply send failed: " + ErrText(err));
            return;
        }
        sent += static_cast<std::size_t>(n);
    }

    // Ready: hand the socket to the main thread.
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0 || !SetTimeouts(fd, sendTimeout, revTimeout)) {
        fail(MessageIdentifiers::CONNECTION_LOST, "socket set-up failed: " + ErrText(errno));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(sh->mu);
        if (sh->cancelled || sh->_socket != fd) {
            sh->CloseLocked();
            sh->PushLocked(MessageIdentifiers::CONNECTION_LOST, "aborted");
        } else {
            sh->_readStream = std::make_unique<NetFrameReader>();
            sh->_readStream->SetSocket(fd);
            sh->ready = true;
            // Under the same lock, so no frame is queued ahead of this event.
            sh->PushLocked(MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED, "");
        }
        sh->attempt = false;
    }
    sh->cv.notify_all();
}

void NetTCPClient::Update() {
    int fd;
    NetFrameReader* rs;
    {
        std::lock_guard<std::mutex> lock(_sh->mu);
        if (!_sh->ready || _sh->_socket < 0 || !_sh->_readStream) return;
        fd = _sh->_socket;
        rs = _sh->_readStream.get();
    }
    // From here only the main thread touches fd and the read stream.
    std::size_t bytesRead = 0, frames = 0;
    if (OwnerQueueFull()) return;
    for (;;) {
        if (bytesRead >= KReadBytesPerPoll) return;
        std::size_t want = rs->Missing();
        ssize_t n = ::recv(fd, rs->RecvPtr(), want, MSG_DONTWAIT);
        if (n < 0) {
            int err = errno;
            if (err == EINTR) continue;
            if (WouldBlock(err)) return;  // the rest comes at the next poll
            Outlog::Debug("battle link read failed: " + ErrText(err));
            break;
        }
        if (n == 0) {
            Outlog::Debug("battle link closed by the server");
            break;
        }
        bytesRead += static_cast<std::size_t>(n);
        NetFrameReader::RecvState st = rs->Received(static_cast<std::size_t>(n));
        if (st == NetFrameReader::RecvState::Broken) {
            Outlog::Warn("battle link: frame length " + std::to_string(rs->HeaderLength()) + " outside 4.." +
                         std::to_string(NetBitStream::KMaxFrameLength));
            break;
        }
        if (st == NetFrameReader::RecvState::Complete) {
            PushFrame(rs->Take());
            if (++frames >= KReadFramesPerPoll || OwnerQueueFull()) return;
        }
    }
    CloseSocket(0);
    PushPacket(MessageIdentifiers::CONNECTION_LOST, "");
}

bool NetTCPClient::Enqueue(NetPacketPtr packet, std::vector<std::uint8_t> bytes) {
    {
        std::lock_guard<std::mutex> lock(_sh->mu);
        if (!_sh->socketExists || !_sh->connected) return true;
        Outgoing o{std::move(packet), std::move(bytes), 0};
        if (o.Size() == 0) return true;
        if (_sh->queuedBytes + o.Size() <= KMaxSendQueueBytes) {
            _sh->queuedBytes += o.Size();
            _sh->_sendStreamQueue.push_back(std::move(o));
            return true;
        }
    }
    engine::LogWarning("battle link: more than " + std::to_string(KMaxSendQueueBytes) +
                 " bytes wait to go out (the peer reads nothing); link dropped");
    CloseSocket(0);
    PushPacket(MessageIdentifiers::CONNECTION_LOST, "");
    return false;
}

void NetTCPClient::SendByteBuffer(std::vector<std::uint8_t> frame) { Enqueue(nullptr, std::move(frame)); }

void NetTCPClient::SendFrame(NetPacketPtr packet) {
    if (!packet || packet->Length() == 0) return;
    Enqueue(std::move(packet), {});
}

void NetTCPClient::Send(const NetBitStream& stream) {
    // The frame only: an empty-made stream's array is 61442 bytes whatever it holds.
    std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(stream.Length()), stream.BYTES().size());
    SendByteBuffer(std::vector<std::uint8_t>(stream.BYTES().begin(), stream.BYTES().begin() + static_cast<std::ptrdiff_t>(len)));
}

void NetTCPClient::UpdateSendStreamQueue() {
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(_sh->mu);
        if (!_sh->ready || _sh->_socket < 0 || !_sh->_readStream) return;
        while (!_sh->_sendStreamQueue.empty()) {
            Outgoing& o = _sh->_sendStreamQueue.front();
            ssize_t n = ::send(_sh->_socket, o.Data() + o.sent, o.Size() - o.sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0) {
                int err = errno;
                if (err == EINTR) continue;
                if (WouldBlock(err)) break;
                Outlog::Debug("battle link send failed: " + ErrText(err));
                failed = true;
                break;
            }
            if (n == 0) break;
            o.sent += static_cast<std::size_t>(n);
            _sh->queuedBytes -= std::min(_sh->queuedBytes, static_cast<std::size_t>(n));
            if (o.sent >= o.Size()) _sh->_sendStreamQueue.pop_front();
        }
    }
    if (failed) {
        CloseSocket(0);
        PushPacket(MessageIdentifiers::CONNECTION_LOST, "");
    }
}

void NetTCPClient::Disconnect() {
    std::lock_guard<std::mutex> lock(_sh->mu);
    if (!_sh->socketExists && _sh->attempt) {
        // Still resolving the name: the worker stops before it connects,
        // or the link would be made for an owner that has given it up.
        _sh->cancelled = true;
        _sh->cv.notify_all();
        return;
    }
    if (!_sh->socketExists || _sh->_socket < 0) return;
    if (!_sh->ready) {
        // The worker still owns the socket: wake it, it closes and reports.
        _sh->cancelled = true;
        ::shutdown(_sh->_socket, SHUT_RDWR);
        _sh->cv.notify_all();
        return;
    }
    if (_sh->connected && ::shutdown(_sh->_socket, SHUT_RD) != 0 && errno != ENOTCONN)
        Outlog::Debug("close socket error:" + ErrText(errno));
    if (::close(_sh->_socket) != 0) Outlog::Debug("close socket error:" + ErrText(errno));
    // The client is spent: it keeps answering as a socket that is not connected.
    _sh->_socket = -1;
    _sh->connected = false;
    _sh->ready = false;
    _sh->_sendStreamQueue.clear();
    _sh->queuedBytes = 0;
}

bool NetTCPClient::CloseSocket(int) {
    std::lock_guard<std::mutex> lock(_sh->mu);
    if (!_sh->socketExists) return false;
    if (_sh->attempt && !_sh->ready) {
        _sh->cancelled = true;
        if (_sh->_socket >= 0) ::shutdown(_sh->_socket, SHUT_RDWR);
        _sh->cv.notify_all();
        return true;
    }
    _sh->CloseLocked();
    _sh->_sendStreamQueue.clear();
    _sh->queuedBytes = 0;
    return true;
}

void NetTCPClient::PushPacket(int id, const std::string& text) {
    std::lock_guard<std::mutex> lock(_sh->mu);
    _sh->PushLocked(id, text);
}

bool NetTCPClient::OwnerQueueFull() const {
    std::lock_guard<std::mutex> lock(_sh->mu);
    return _sh->_netMgr && _sh->_netMgr->PacketSize() >= KMaxQueuedPackets;
}

void NetTCPClient::PushPacket2(const NetBitStream& stream) { PushFrame(_framePool.From(stream)); }

void NetTCPClient::PushFrame(NetPacketPtr p) {
    // The link's own events use ids 0 to 2 in the same queue; a frame from
    // the peer with such an id would read as a link event.
    if (p->TOID() <= MessageIdentifiers::CONNECTION_LOST) {
        Outlog::Warn("battle link: frame with link event id " + std::to_string(p->TOID()) + " dropped");
        return;
    }
    std::lock_guard<std::mutex> lock(_sh->mu);
    if (_sh->_netMgr) _sh->_netMgr->AddPacket(std::move(p));
}

void NetTCPClient::PushPacket3(int id, std::shared_ptr<void> obj) {
    auto p = std::make_shared<NetPacket>(NetBitStream::data_offset);
    p->SetIDOnly(static_cast<std::uint16_t>(id));
    p->_obj = std::move(obj);
    std::lock_guard<std::mutex> lock(_sh->mu);
    if (_sh->_netMgr) _sh->_netMgr->AddPacket(std::move(p));
}

bool NetTCPClient::HasSocket() const {
    std::lock_guard<std::mutex> lock(_sh->mu);
    return _sh->socketExists;
}

bool NetTCPClient::IsConnected() const {
    std::lock_guard<std::mutex> lock(_sh->mu);
    return _sh->connected;
}

bool NetTCPClient::IsReady() const {
    std::lock_guard<std::mutex> lock(_sh->mu);
    return _sh->ready;
}
