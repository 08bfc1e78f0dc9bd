/*
 * Opens a loopback TCP connection, answers the server's greeting, then exchanges length-prefixed
 * protobuf frames. Call Connect first, then Handshake, then Send, Read or WaitFor. Incoming bytes
 * pass from the socket into one shared buffer, from which ReadExact cuts exact pieces for the
 * greeting, the frame headers and the bodies. Outgoing bytes all leave through SendRaw. A read
 * that fails is reported as closed or timed out according to a flag that is set when the stream
 * ends.
 */
#pragma once
// A bare battle-link client for checking the sandbox battle server: POSIX
// socket, the handshake done by hand, frames read and written byte by byte.
// Deliberately independent of the client's own link classes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "battle/protocol/MsgCatalog.h"

namespace battle_server_test {

struct Frame {
    // Timeout is also the default, so an untouched Frame reads as "nothing came". For a Broken
    // frame the id is filled in but the body stays empty.
    enum class Status { Ok, Timeout, Closed, Broken };
    Status status = Status::Timeout;
    std::uint16_t length = 0;  // the header's total length (also when broken)
    std::uint16_t id = 0;
    std::string body;

    // The body decoded as the type of id; null when it does not decode.
    template <class T>
    std::unique_ptr<T> As() const {
        auto m = MsgCatalog::Decode(id, body.data(), body.size());
        // Comparing descriptors first is what makes the static_cast below valid; a message of
        // another type is freed here and the caller gets null.
        if (!m || m->GetDescriptor() != T::descriptor()) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(m.release()));
    }
};

// The four key bytes are used twice, for i = 0..3 and 4..7, and each sum wraps to a byte. With
// r[1] = 0x20 and k[1] = 0x0f, d[1] = 0x2f + 0x1f + 0xa5 = 0xf3.
inline std::array<std::uint8_t, 8> Derive(const std::uint8_t* r, const std::uint8_t* k) {
    std::array<std::uint8_t, 8> d{};
    for (int i = 0; i < 8; ++i)
        d[i] = static_cast<std::uint8_t>(((r[i] ^ k[i & 3]) + 0x1f * i + 0xa5) & 0xff);
    return d;
}

class RawBattleLink {
public:
    using Clock = std::chrono::steady_clock;

    ~RawBattleLink() { Close(); }

    bool Connect(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        // Without TCP_NODELAY, small frames could be held back to be merged with later ones, which
        // would blur the timing.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // Resetting to -1 keeps the destructor from closing the descriptor again after an explicit
        // Close.
        fd_ = -1;
    }

    // Reads exactly n bytes; false on time-out or end of stream (eof_ tells which).
    bool ReadExact(std::size_t n, std::string& out, int timeoutMs) {
        // One deadline covers all the refills, so data trickling in cannot stretch the wait. On
        // failure out is untouched and the bytes so far stay in pending_.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (pending_.size() < n) {
            if (!Fill(deadline)) return false;
        }
        out = pending_.substr(0, n);
        pending_.erase(0, n);
        return true;
    }

    // The greeting's 10 bytes, then the 18-byte reply. Returns the greeting.
    std::string Handshake(const std::string& tag = "KH", bool spoil = false, int timeoutMs = 3000) {
        std::string greeting;
        if (!ReadExact(10, greeting, timeoutMs)) return {};
        SendReply(greeting, tag, spoil);
        return greeting;
    }

    void SendReply(const std::string& greeting, const std::string& tag = "KH", bool spoil = false) {
        std::uint8_t key[4] = {0, 0, 0, 0};
        // The key is bytes 6 to 9 of the greeting; those a short greeting lacks stay 0.
        for (std::size_t i = 0; i < 4 && 6 + i < greeting.size(); ++i)
            key[i] = static_cast<std::uint8_t>(greeting[6 + i]);
        const std::uint8_t r[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
        auto d = Derive(r, key);
        // Flipping one bit makes only the derived answer wrong; the reply keeps its length and
        // layout.
        if (spoil) d[7] ^= 0x01;
        std::string reply = tag.substr(0, 2);
        reply.append(reinterpret_cast<const char*>(r), 8);
        reply.append(reinterpret_cast<const char*>(d.data()), 8);
        SendRaw(reply);
    }

    bool SendRaw(const std::string& bytes) {
        std::size_t off = 0;
        while (off < bytes.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed peer into an error return instead of a SIGPIPE that would end the test
            // process.
            ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool Send(const google::protobuf::Message& msg) {
        std::string body;
        if (!MsgCatalog::Encode(msg, body)) return false;
        const std::uint16_t id = MsgCatalog::IdOf(msg);
        // The length counts its own 4-byte header: a 300-byte body gives 304 (0x0130), sent low
        // byte first as 30 01.
        const std::uint16_t len = static_cast<std::uint16_t>(body.size() + 4);
        std::string f;
        f.push_back(static_cast<char>(len & 0xff));
        f.push_back(static_cast<char>(len >> 8));
        f.push_back(static_cast<char>(id & 0xff));
        f.push_back(static_cast<char>(id >> 8));
        return SendRaw(f + body);
    }

    Frame Read(int timeoutMs = 3000) {
        Frame f;
        std::string head;
        if (!ReadExact(4, head, timeoutMs)) {
            f.status = eof_ ? Frame::Status::Closed : Frame::Status::Timeout;
            return f;
        }
        // The uint8_t casts stop bytes from 0x80 up being sign-extended where char is signed.
        // Bytes 2c 01 give 300, so a 296-byte body follows.
        f.length = static_cast<std::uint16_t>(static_cast<std::uint8_t>(head[0]) |
                                              static_cast<std::uint8_t>(head[1]) << 8);
        f.id = static_cast<std::uint16_t>(static_cast<std::uint8_t>(head[2]) |
                                          static_cast<std::uint8_t>(head[3]) << 8);
        // The lower bound also keeps length - 4u below from wrapping to a huge size; exactly 4 is
        // a valid frame with an empty body.
        if (f.length < 4 || f.length > 61442) {
            f.status = Frame::Status::Broken;
            return f;
        }
        // The body gets a fresh timeoutMs, so one Read can last up to about twice that value.
        if (!ReadExact(f.length - 4u, f.body, timeoutMs)) {
            f.status = eof_ ? Frame::Status::Closed : Frame::Status::Timeout;
            return f;
        }
        f.status = Frame::Status::Ok;
        return f;
    }

    // Reads until a frame of id arrives; every frame read on the way is kept
    // in seen. Status Timeout/Closed/Broken when it never comes.
    Frame WaitFor(std::uint16_t id, std::vector<Frame>* seen = nullptr, int timeoutMs = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) return Frame{};
            Frame f = Read(left);
            if (f.status != Frame::Status::Ok) return f;
            // The awaited frame is stored too, as the last entry; a frame whose status is not Ok
            // is returned without being stored.
            if (seen) seen->push_back(f);
            if (f.id == id) return f;
        }
    }

    bool Eof() const { return eof_; }

private:
    bool Fill(Clock::time_point deadline) {
        if (eof_ || fd_ < 0) return false;
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) return false;
        char buf[8192];
        // One recv may bring several frames or part of one; the surplus waits in pending_ for
        // later reads.
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            // A receive error counts as the end of the stream just like an orderly close, and the
            // flag is never cleared.
            eof_ = true;
            return false;
        }
        pending_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool eof_ = false;
    std::string pending_;
};

}  // namespace battle_server_test
