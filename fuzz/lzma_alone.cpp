// LZMA-alone buffers from the lobby and the resource service: never more
// than the declared size, never at or above the limit, nothing read past the input.
#include <cstddef>
#include <cstdint>

#include "core/SecureTools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto out = SecureTools::DecompressFileLZMA(data, size);
    if (!out) return 0;
    if (size < 13) __builtin_trap();
    uint64_t declared = 0;
    for (int i = 7; i >= 0; --i) declared = (declared << 8) | data[5 + i];
    if (out->size() != declared || declared >= static_cast<uint64_t>(SecureTools::LZMA_DECODE_LIMIT)) __builtin_trap();
    return 0;
}
