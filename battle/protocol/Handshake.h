#pragma once
// The connection handshake of the battle link (docs/handshake.md): the server
// greets with a 6-byte header and a 4-byte key, the client answers with a
// 2-character tag, 8 random bytes and 8 bytes derived from both.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace handshake {

inline constexpr std::size_t KHeaderLen = 6;
inline constexpr std::size_t KPublicKeyLen = 4;
inline constexpr std::size_t KGreetingLen = KHeaderLen + KPublicKeyLen;  // 10
inline constexpr std::size_t KRandomLen = 8;
inline constexpr std::size_t KReplyLen = 2 + KRandomLen + KRandomLen;    // 18

using Key = std::array<std::uint8_t, KPublicKeyLen>;
using Nonce = std::array<std::uint8_t, KRandomLen>;
using Reply = std::array<std::uint8_t, KReplyLen>;

// d[i] = ((r[i] ^ k[i % 4]) + 0x1F * i + 0xA5) mod 256
Nonce Derive(const Nonce& random, const Key& key);

// Key bytes at offsets 6..9 of a greeting of `len` bytes; bytes that did not
// arrive read as zero.
Key KeyFromGreeting(const std::uint8_t* greeting, std::size_t len);

// The 18-byte reply. A tag shorter than 2 characters is padded with zeros,
// a longer one is cut.
Reply BuildReply(const std::string& tag, const Nonce& random, const Key& key);

// 8 bytes from a freshly seeded generator.
Nonce FreshNonce();

}  // namespace handshake
