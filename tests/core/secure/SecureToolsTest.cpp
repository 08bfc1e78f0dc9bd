// Digests, LZMA-alone decoding with its size limit, gzip, the cipher and its hex codec.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "core/SecureTools.h"
#include "engine/Testing.h"

namespace {

using Bytes = SecureTools::Bytes;

// Builds a bare 13-byte LZMA-alone header with no compressed data after it: a properties byte, a
// four-byte dictionary size and an eight-byte uncompressed size, both little-endian.
Bytes Header(int64_t declared) {
    Bytes b(13, 0);
    b[0] = 0x5d;
    b[3] = 1;  // dictionary 64 KiB
    // The cast to unsigned keeps the shifts well defined for negative sizes: -5 is stored as 0xfb
    // followed by seven 0xff bytes.
    for (int i = 0; i < 8; ++i) b[5 + i] = static_cast<unsigned char>((static_cast<uint64_t>(declared) >> (8 * i)) & 0xff);
    return b;
}

TEST(SecureTools, Md5IsLowerCaseHex) {
    EXPECT_EQ(SecureTools::GenerateMD5(std::string()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(SecureTools::GenerateMD5(std::string("abc")), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(SecureTools, LzmaRoundTripAndItsLimit) {
    std::string text(100000, 'k');
    // Breaks up the single run of 'k' so the round trip covers literals as well as repeats; index
    // 7, for example, becomes 'h'.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
    auto packed = SecureTools::CompressLZMA(text.data(), text.size());
    ASSERT_TRUE(packed);
    auto back = SecureTools::DecompressFileLZMA(*packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), text);
    // Straight into text: the same result, and the same refusals.
    const std::string packedText(packed->begin(), packed->end());
    auto backText = SecureTools::DecompressFileLZMAText(packedText);
    ASSERT_TRUE(backText);
    EXPECT_EQ(*backText, text);
    EXPECT_FALSE(SecureTools::DecompressFileLZMAText(packedText.substr(0, packedText.size() / 2)));
    // Five bytes cannot hold the 13-byte header, whereas the half-length text above has a full
    // header and fails later, in the stream.
    EXPECT_FALSE(SecureTools::DecompressFileLZMAText(packedText.substr(0, 5)));

    // Just below the limit decodes; at the limit nothing is even tried (and nothing logged).
    Bytes big(SecureTools::LZMA_DECODE_LIMIT - 1, 0);
    auto bigPacked = SecureTools::CompressLZMA(big.data(), big.size());
    ASSERT_TRUE(bigPacked);
    auto bigBack = SecureTools::DecompressFileLZMA(*bigPacked);
    ASSERT_TRUE(bigBack);
    EXPECT_EQ(bigBack->size(), big.size());
    EXPECT_FALSE(SecureTools::DecompressFileLZMA(Header(SecureTools::LZMA_DECODE_LIMIT)));
    // -5 rather than -1, because an all-ones size field is the format's marker for an unknown
    // length.
    EXPECT_FALSE(SecureTools::DecompressFileLZMA(Header(-5)));
    EXPECT_FALSE(SecureTools::DecompressFileLZMA(Bytes(5, 0x5d)));  // short header

    // Damaged or short streams give nothing.
    Bytes cut(packed->begin(), packed->begin() + packed->size() / 2);
    EXPECT_FALSE(SecureTools::DecompressFileLZMA(cut));
    Bytes props = *packed;
    // A valid properties byte is below 9 * 5 * 5 = 225, so 255 cannot be split into the three
    // settings.
    props[0] = 0xff;  // lc/lp/pb out of range
    EXPECT_FALSE(SecureTools::DecompressFileLZMA(props));
    auto empty = SecureTools::CompressLZMA("", 0);
    ASSERT_TRUE(empty);
    // Success with no bytes must stay distinct from failure, hence the check for a result before
    // the check for emptiness.
    auto none = SecureTools::DecompressFileLZMA(*empty);  // an empty file
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(SecureTools, HexCodecAndCipher) {
    EXPECT_EQ(SecureTools::byteToHexStr(Bytes{10, 255}), "0aff");
    EXPECT_EQ(SecureTools::byteToHexStr(Bytes{}), "");
    EXPECT_EQ(SecureTools::HexToByte("0AfF"), (Bytes{10, 255}));
    EXPECT_FALSE(SecureTools::HexToByte("abc"));
    EXPECT_FALSE(SecureTools::HexToByte("zz"));

    // The pass phrase is static and shared between tests, so it is cleared here and again at the
    // end.
    SecureTools::passPhrase.clear();
    EXPECT_FALSE(SecureTools::AESEncrypt("hi"));  // no built-in key
    SecureTools::passPhrase = "k3yphr4s";
    auto c = SecureTools::AESEncrypt("naval \xc3\xa9");
    ASSERT_TRUE(c);
    // The text is 8 bytes in UTF-8, padded to one 16-byte block, which gives 32 hex digits.
    EXPECT_EQ(c->size(), 32u);  // one block, hex
    EXPECT_EQ(SecureTools::Decrypt(*c), "naval \xc3\xa9");
    // 30 digits are valid hex but only 15 bytes, less than a whole block.
    EXPECT_FALSE(SecureTools::Decrypt(c->substr(0, 30)));
    SecureTools::passPhrase.clear();
}

TEST(SecureTools, GzipDecodesWholeStreams) {
    const std::string text = "gzip text, gzip text, gzip text";
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
    ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(256);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // avail_out now holds the unused space, so the subtraction leaves just the bytes written.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    auto back = SecureTools::GzipDecompress(out.data(), out.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), text);
    // Drops the 8-byte gzip trailer (checksum and length) plus the last three bytes of compressed
    // data, so the stream's end is never reached.
    EXPECT_FALSE(SecureTools::GzipDecompress(out.data(), out.size() - 4 - 4 - 3));
}

}  // namespace
