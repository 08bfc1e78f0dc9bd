// The handshake reply against the vectors of docs/handshake.md, which the
// sandbox server is written from.
#include <gtest/gtest.h>

#include "battle/protocol/Handshake.h"
#include "core/HandshakeConfig.h"

namespace {

TEST(HandshakeTest, DerivationMatchesThePublishedVectors) {
    struct Vector { handshake::Key k; handshake::Nonce r; handshake::Nonce d; };
    const Vector vectors[] = {
        {{0x01, 0x02, 0x03, 0x04}, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80},
         {0xB6, 0xE6, 0x16, 0x46, 0x72, 0xA2, 0xD2, 0x02}},
        {{0xDE, 0xAD, 0xBE, 0xEF}, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
         {0x83, 0x71, 0xA1, 0xF1, 0x42, 0x92, 0xA0, 0x8E}},
    };
    for (const Vector& v : vectors) EXPECT_EQ(handshake::Derive(v.r, v.k), v.d);
}

TEST(HandshakeTest, ReplyIsTagRandomAndDerivedBytes) {
    handshake::Reply reply = handshake::BuildReply(HandshakeConfig().tag, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80},
                                                   {0x01, 0x02, 0x03, 0x04});
    const handshake::Reply expect = {0x4B, 0x48, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70,
                                     0x80, 0xB6, 0xE6, 0x16, 0x46, 0x72, 0xA2, 0xD2, 0x02};
    EXPECT_EQ(reply, expect);
    // A tag of the wrong length is padded with zeros or cut to two bytes.
    EXPECT_EQ(handshake::BuildReply("K", {}, {})[1], 0);
    EXPECT_EQ(handshake::BuildReply("KHX", {}, {})[1], 'H');
}

TEST(HandshakeTest, KeyComesFromOffsetsSixToNineAndMissingBytesAreZero) {
    const std::uint8_t greeting[10] = {'K', 'H', 'B', 'S', 1, 0, 0xA1, 0xA2, 0xA3, 0xA4};
    EXPECT_EQ(handshake::KeyFromGreeting(greeting, 10), (handshake::Key{0xA1, 0xA2, 0xA3, 0xA4}));
    EXPECT_EQ(handshake::KeyFromGreeting(greeting, 8), (handshake::Key{0xA1, 0xA2, 0, 0}));
    EXPECT_EQ(handshake::KeyFromGreeting(greeting, 3), (handshake::Key{0, 0, 0, 0}));
}

}  // namespace
