/*
 * Converts buffers between plain, compressed, hexadecimal and enciphered forms with liblzma, zlib
 * and OpenSSL. Both LZMA decoding entry points share DecodeAlone, which relies on the size field
 * in the header, and CompressLZMA fills that field in so its output can be read back. AESEncrypt
 * and Decrypt share Aes, which derives the key from passPhrase on every call, so the phrase must
 * be set before either is used. That phrase is the only state kept between calls.
 */
#include "core/SecureTools.h"

#include <lzma.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/FileSystem.h"
#include "core/Outlog.h"

namespace {

constexpr size_t LZMA_HEADER = 13;

// Starts at the highest byte, so the result does not depend on the machine's byte order. Eight
// 0xFF bytes give -1, which is how an "unknown" size reaches DecodeAlone and is refused there.
int64_t ReadLE64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}

// Frees the decoder or encoder state on every return path. Starting from LZMA_STREAM_INIT makes
// lzma_end valid even when the coder never started.
struct LzmaStream {
    lzma_stream s = LZMA_STREAM_INIT;
    ~LzmaStream() { lzma_end(&s); }
};

}  // namespace

std::string SecureTools::GenerateMD5(const void* data, size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    static const unsigned char empty = 0;
    // An empty input is hashed through the address of a dummy byte, so data may be null when size
    // is 0. A digest failure gives an empty string.
    if (!EVP_Digest(size ? data : &empty, size, digest, &len, EVP_md5(), nullptr) || len != 16) return {};
    return byteToHexStr(digest, len);
}

namespace {
// Decodes into a byte vector or straight into text, so a reply is not copied again.
template <class Out>
std::optional<Out> DecodeAlone(const void* data, size_t size) {
    if (size < LZMA_HEADER || data == nullptr) return std::nullopt;
    const auto* in = static_cast<const unsigned char*>(data);
    const int64_t declared = ReadLE64(in + 5);
    // This bound also keeps the later narrowing to 32 bits exact, since any size that passes is
    // far below the uint32_t range.
    if (declared >= SecureTools::LZMA_DECODE_LIMIT) return std::nullopt;
    if (declared < 0) {
        Outlog::Warn("lzma: negative decoded size " + std::to_string(declared));
        return std::nullopt;
    }

    // The window is sized to the decoded size: no distance can reach further
    // back than what has been produced, so this is always enough.
    unsigned char header[LZMA_HEADER];
    std::memcpy(header, in, LZMA_HEADER);
    // The dictionary size in the input is ignored and replaced in a local copy of the header. A
    // declared size of 100 gives the library minimum of 4096; 100000 (0x186A0) is stored as A0 86
    // 01 00.
    uint32_t dict = declared < static_cast<int64_t>(LZMA_DICT_SIZE_MIN) ? LZMA_DICT_SIZE_MIN
                                                                          : static_cast<uint32_t>(declared);
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<unsigned char>(dict >> (8 * i));

    LzmaStream z;
    // The decoder gets no memory limit of its own; the window written into the header above
    // already bounds what it needs.
    if (lzma_alone_decoder(&z.s, UINT64_MAX) != LZMA_OK) {
        Outlog::Warn("lzma: decoder could not start");
        return std::nullopt;
    }
    // The parentheses matter: they select the count-and-value constructor for both vector and
    // string, where braces would make a list of two elements.
    Out out(static_cast<size_t>(declared), 0);
    if (out.empty()) return out;  // nothing to decode
    z.s.next_in = header;
    z.s.avail_in = LZMA_HEADER;
    z.s.next_out = reinterpret_cast<uint8_t*>(out.data());
    z.s.avail_out = out.size();
    // The patched header goes in first as a separate piece, because the caller's buffer is const
    // and still holds the old dictionary size. The rest then follows from byte 13 of the input.
    lzma_ret r = lzma_code(&z.s, LZMA_RUN);
    if (r != LZMA_OK && r != LZMA_STREAM_END) {
        Outlog::Warn("lzma: properties rejected (" + std::to_string(static_cast<int>(r)) + ")");
        return std::nullopt;
    }
    if (r == LZMA_OK) {
        z.s.next_in = in + LZMA_HEADER;
        z.s.avail_in = size - LZMA_HEADER;
        r = lzma_code(&z.s, LZMA_FINISH);
    }
    // Decoding stops once the declared number of bytes is there, whatever follows.
    if (z.s.avail_out != 0) {
        Outlog::Warn("lzma: data rejected or ends before the declared size (" + std::to_string(static_cast<int>(r)) + ")");
        return std::nullopt;
    }
    return out;
}
}  // namespace

std::optional<SecureTools::Bytes> SecureTools::DecompressFileLZMA(const void* data, size_t size) {
    return DecodeAlone<Bytes>(data, size);
}

std::optional<std::string> SecureTools::DecompressFileLZMAText(std::string_view data) {
    return DecodeAlone<std::string>(data.data(), data.size());
}

std::optional<SecureTools::Bytes> SecureTools::CompressLZMA(const void* data, size_t size) {
    lzma_options_lzma opt;
    if (lzma_lzma_preset(&opt, LZMA_PRESET_DEFAULT)) return std::nullopt;
    LzmaStream z;
    if (lzma_alone_encoder(&z.s, &opt) != LZMA_OK) return std::nullopt;
    // A first guess with room for data that does not shrink: 100 input bytes get 100 + 50 + 1024 =
    // 1174. The loop below doubles it if that runs out.
    Bytes out(size + size / 2 + 1024);
    z.s.next_in = static_cast<const uint8_t*>(data);
    z.s.avail_in = size;
    z.s.next_out = out.data();
    z.s.avail_out = out.size();
    lzma_ret r;
    while ((r = lzma_code(&z.s, LZMA_FINISH)) == LZMA_OK) {
        // The resize may move the buffer, so the write position is kept as an offset and the
        // output pointer is rebuilt from it. The input fields must stay untouched between
        // LZMA_FINISH calls.
        size_t used = out.size() - z.s.avail_out;
        out.resize(out.size() * 2);
        z.s.next_out = out.data() + used;
        z.s.avail_out = out.size() - used;
    }
    if (r != LZMA_STREAM_END) return std::nullopt;
    out.resize(out.size() - z.s.avail_out);
    if (out.size() < LZMA_HEADER) return std::nullopt;
    // The alone encoder writes "size unknown" (all ones): put the real length in.
    const uint64_t n = size;
    // Bytes 5 to 12 hold the size, lowest byte first: 300 (0x12C) is written as 2C 01 followed by
    // six zeros. Without this DecodeAlone would read -1 and refuse the buffer.
    for (int i = 0; i < 8; ++i) out[5 + i] = static_cast<unsigned char>(n >> (8 * i));
    return out;
}

bool SecureTools::CompressFileLZMA(const std::string& inPath, const std::string& outPath) {
    std::ifstream in(inPath, std::ios::binary);
    if (!in) return false;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto packed = CompressLZMA(all.data(), all.size());
    if (!packed) return false;
    std::string error;
    if (!FileSystem::WriteAtomically(outPath, std::string(packed->begin(), packed->end()), &error)) {
        Outlog::Warn("lzma: cannot write " + outPath + ": " + error);
        return false;
    }
    Outlog::Debug("lzma complate..." + outPath);
    return true;
}

std::optional<SecureTools::Bytes> SecureTools::GzipDecompress(const void* data, size_t size) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper, so a bare zlib or deflate
    // stream is rejected.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    Bytes out;
    unsigned char chunk[4096];
    z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(data));
    z.avail_in = static_cast<uInt>(size);
    int r = Z_OK;
    bool ok = size > 0;
    while (ok) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            ok = false;
            break;
        }
        // Only the filled part of the chunk is appended: 10000 decoded bytes can arrive as 4096,
        // 4096 and 1808.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        // The limit is checked after each chunk, so the output passes it by at most one chunk
        // before decoding stops. Exactly the limit is accepted here, unlike in the LZMA decoder.
        if (out.size() > static_cast<size_t>(LZMA_DECODE_LIMIT)) {
            ok = false;
            break;
        }
        if (r == Z_STREAM_END) {
            // Input left after a member's end must be another gzip member; other trailing bytes
            // make the next inflate fail and the whole result is dropped.
            if (z.avail_in == 0) break;
            if (inflateReset(&z) != Z_OK) ok = false;  // another member follows
        } else if (z.avail_in == 0 && z.avail_out != 0) {
            ok = false;  // input ended inside a member
        }
    }
    inflateEnd(&z);
    if (!ok) return std::nullopt;
    Outlog::Debug(std::string(out.begin(), out.end()));
    return out;
}

std::optional<SecureTools::Bytes> SecureTools::key() {
    if (passPhrase.empty()) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!EVP_Digest(passPhrase.data(), passPhrase.size(), digest, &len, EVP_md5(), nullptr)) return std::nullopt;
    return Bytes(digest, digest + len);
}

namespace {

std::optional<SecureTools::Bytes> Aes(bool encrypt, const unsigned char* in, size_t size) {
    auto k = SecureTools::key();
    // The 16-byte MD5 digest is exactly the AES-128 key length. An unset phrase gives no key, and
    // both directions stop here.
    if (!k || k->size() != 16) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                         EVP_CIPHER_CTX_free);
    if (!ctx || !EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k->data(), nullptr, encrypt ? 1 : 0))
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 5 bytes encrypt to 16, and a full
    // 16 to 32.
    SecureTools::Bytes out(size + 32);
    int n1 = 0, n2 = 0;
    if (!EVP_CipherUpdate(ctx.get(), out.data(), &n1, in, static_cast<int>(size))) return std::nullopt;
    // The final call writes the last block after the first n1 bytes. When decrypting, it is also
    // where bad padding is detected.
    if (!EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2)) return std::nullopt;
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

}  // namespace

std::optional<std::string> SecureTools::AESEncrypt(const std::string& text) {
    auto c = Aes(true, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    if (!c) return std::nullopt;
    return byteToHexStr(*c);
}

std::optional<std::string> SecureTools::Decrypt(const std::string& hex) {
    auto bytes = HexToByte(hex);
    // Padded cipher text is never empty and is always whole 16-byte blocks, so other lengths are
    // turned away before the cipher runs.
    if (!bytes || bytes->empty() || bytes->size() % 16 != 0) return std::nullopt;
    auto p = Aes(false, bytes->data(), bytes->size());
    if (!p) return std::nullopt;
    return std::string(p->begin(), p->end());
}

std::string SecureTools::byteToHexStr(const void* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    const auto* p = static_cast<const unsigned char*>(data);
    std::string s;
    s.resize(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first, then low: 0x2F becomes "2f". HexToByte reads the pairs in the same
        // order.
        s[2 * i] = digits[p[i] >> 4];
        s[2 * i + 1] = digits[p[i] & 15];
    }
    return s;
}

std::optional<SecureTools::Bytes> SecureTools::HexToByte(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Bytes out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For "2f" this is 2 * 16 + 15 = 47. Upper-case digits are accepted too, and an empty
        // input gives an empty vector rather than a failure.
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return out;
}
