#pragma once
// Digests, compression and the symmetric cipher. The lobby replies and the
// downloaded resource files are LZMA-alone buffers; the resource update checks
// each file against its MD5 digest text.
//
// LZMA-alone layout: 5 property bytes (lc/lp/pb byte, 32-bit little-endian
// dictionary size), the decoded size as a 64-bit little-endian signed
// integer, then the compressed stream.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SecureTools {
public:
    SecureTools() = delete;

    using Bytes = std::vector<unsigned char>;

    // A declared decoded size at or above this is refused before anything is allocated.
    static constexpr int64_t LZMA_DECODE_LIMIT = 10240000;

    // 32 lower-case hexadecimal digits.
    static std::string GenerateMD5(const void* data, size_t size);
    static std::string GenerateMD5(std::string_view bytes) { return GenerateMD5(bytes.data(), bytes.size()); }
    static std::string GenerateMD5(const Bytes& bytes) { return GenerateMD5(bytes.data(), bytes.size()); }

    // The decoded bytes, or nothing: a short header, a declared size that is
    // negative or at the limit, properties or data the decoder rejects, or a
    // stream that ends before the declared size. Failures past the header
    // check are logged as warnings.
    static std::optional<Bytes> DecompressFileLZMA(const void* data, size_t size);
    static std::optional<Bytes> DecompressFileLZMA(const Bytes& data) {
        return DecompressFileLZMA(data.data(), data.size());
    }
    static std::optional<Bytes> DecompressFileLZMA(std::string_view data) {
        return DecompressFileLZMA(data.data(), data.size());
    }
    // The same, decoded straight into text (a lobby reply).
    static std::optional<std::string> DecompressFileLZMAText(std::string_view data);

    // LZMA-alone encoding of a whole buffer with the encoder's default
    // settings (preset 6); the form the lobby and the resource service send.
    static std::optional<Bytes> CompressLZMA(const void* data, size_t size);
    // Encodes the input file into the output file (through a temporary file).
    static bool CompressFileLZMA(const std::string& inPath, const std::string& outPath);

    // Whole gzip stream (one or more members); nothing on any error.
    static std::optional<Bytes> GzipDecompress(const void* data, size_t size);

    // AES-128-ECB with PKCS#7 padding; the key is the MD5 digest of the pass
    // phrase, which is a setting (empty until set: the cipher refuses to run).
    static inline std::string passPhrase;
    static std::optional<Bytes> key();
    // Lower-case hexadecimal cipher text; nothing without a pass phrase.
    static std::optional<std::string> AESEncrypt(const std::string& text);
    // The plain text; nothing on bad hexadecimal, bad length, bad padding or no pass phrase.
    static std::optional<std::string> Decrypt(const std::string& hex);

    static std::string byteToHexStr(const void* data, size_t size);
    static std::string byteToHexStr(const Bytes& bytes) { return byteToHexStr(bytes.data(), bytes.size()); }
    // Nothing for an odd number of digits or a character that is not hexadecimal.
    static std::optional<Bytes> HexToByte(std::string_view hex);
};
