/*
 * Builds the client's answer to a greeting: the key is cut out of the greeting, mixed with a
 * random nonce, and both nonce and result are laid out behind the tag.
 */
#include "battle/protocol/Handshake.h"

#include <algorithm>
#include <random>

namespace handshake {

Nonce Derive(const Nonce& random, const Key& key) {
    Nonce out{};
    for (std::size_t i = 0; i < KRandomLen; ++i) {
        // With i = 5, random byte 0x10 and key byte 0x20: 0x30 + 155 + 165 = 368, kept as 0x70.
        unsigned v = static_cast<unsigned>(random[i] ^ key[i % KPublicKeyLen]) + 0x1Fu * i + 0xA5u;
        out[i] = static_cast<std::uint8_t>(v & 0xFFu);
    }
    return out;
}

Key KeyFromGreeting(const std::uint8_t* greeting, std::size_t len) {
    Key key{};
    for (std::size_t i = 0; i < KPublicKeyLen; ++i) {
        if (KHeaderLen + i < len) key[i] = greeting[KHeaderLen + i];
    }
    return key;
}

Reply BuildReply(const std::string& tag, const Nonce& random, const Key& key) {
    Reply reply{};
    for (std::size_t i = 0; i < 2 && i < tag.size(); ++i) reply[i] = static_cast<std::uint8_t>(tag[i]);
    std::copy(random.begin(), random.end(), reply.begin() + 2);
    Nonce derived = Derive(random, key);
    std::copy(derived.begin(), derived.end(), reply.begin() + 2 + KRandomLen);
    return reply;
}

Nonce FreshNonce() {
    std::random_device rd;
    Nonce out{};
    // Each draw fills four bytes, so KRandomLen must stay a multiple of 4.
    for (std::size_t i = 0; i < KRandomLen; i += 4) {
        std::uint32_t v = rd();
        for (std::size_t j = 0; j < 4; ++j) out[i + j] = static_cast<std::uint8_t>(v >> (8 * j));
    }
    return out;
}

}  // namespace handshake
