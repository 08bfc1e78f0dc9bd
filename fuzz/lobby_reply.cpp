// Lobby replies as they come off the wire: bytes tried as an LZMA-alone body
// and as the decoded text, read into the envelope and the profile record, and
// the whole reply written back as a request value, which must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/SecureTools.h"
#include "session/EncoderPack.h"
#include "session/JsonRecord.h"
#include "session/Player.h"
#include "session/ResponsePackage.h"

namespace {

void ReadText(const std::string& text) {
    auto pkg = ResponsePackage::Create("fuzz", text);
    (void)MaskCredentials(text);
    if (!pkg) return;
    (void)pkg->GetServerTime();
    std::shared_ptr<Player> player;
    pkg->ParseData(player);
    // The request writer's text of any value reads back as that value (pure ASCII).
    std::string body;
    WriteJsonValue(body, pkg->data);
    for (unsigned char c : body)
        if (c < 0x20 || c > 0x7e) __builtin_trap();
    if (nlohmann::ordered_json::parse(body, nullptr, false) != pkg->data) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto decoded = SecureTools::DecompressFileLZMAText(bytes)) ReadText(*decoded);  // the lobby's own decode
    ReadText(bytes);
    return 0;
}
