#include "platform/host/HostDevice.h"

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

#include "core/FileSystem.h"
#include "engine/Log.h"

namespace {
bool IsDeviceId(const std::string& s) {
    if (s.size() != 37 || s.rfind("HOST_", 0) != 0) return false;
    for (size_t i = 5; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])) || std::isupper(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}
}  // namespace

HostDevice& HostDevice::Current() {
    static HostDevice device;
    return device;
}

std::vector<std::string> HostDevice::DeviceIds() const {
    if (!deviceIds.empty() || !ownDeviceId) return deviceIds;
    return {KeptDeviceId()};
}

std::string HostDevice::NewDeviceId() {
    static const char* hex = "0123456789abcdef";
    std::random_device rd;
    std::string id = "HOST_";
    for (int i = 0; i < 32; ++i) id += hex[rd() & 0x0F];
    return id;
}

std::string HostDevice::KeptDeviceId() {
    const std::string path = FileSystem::PathOf(kDeviceIdFile);
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string line;
            std::getline(in, line);
            if (IsDeviceId(line)) return line;
            // The id is who the lobby knows: a new one is a new captain, said on the console.
            engine::LogWarning("device: the device id in " + path +
                               " does not read (torn or edited); a new one replaces it, so the lobby "
                               "sees a new player");
        }
    }
    const std::string id = NewDeviceId();
    std::string error;
    // No file yet: two starts on a new folder may get here at once, and both take the one kept first.
    if (FileSystem::CreateAtomically(path, id + "\n", &error)) return id;
    {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        if (in && std::getline(in, line) && IsDeviceId(line)) return line;
    }
    if (!FileSystem::WriteAtomically(path, id + "\n", &error))
        engine::LogWarning("device: the device id cannot be kept (" + error + "); this start uses a new one");
    return id;
}

std::string HostDevice::SetScreen(const std::string& text) {
    // Whole positive numbers only: a screen of 0 or of a fraction of a pixel
    // would give every ratio of the layouts a division by nothing.
    auto whole = [](const std::string& t, int& out) {
        if (t.empty() || t.size() > 5) return false;
        for (char c : t)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = std::stoi(t);
        return out > 0;
    };
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return "wants WxH or WxH@dpi, e.g. 2340x1080 or 2048x1536@264";
    const std::size_t at = text.find('@', x);
    int w = 0, h = 0, dpi = 0;
    if (!whole(text.substr(0, x), w)) return "the width is not a whole number of pixels above 0";
    if (!whole(text.substr(x + 1, at == std::string::npos ? std::string::npos : at - x - 1), h))
        return "the height is not a whole number of pixels above 0";
    if (at != std::string::npos && !whole(text.substr(at + 1), dpi))
        return "the density is not a whole number of dots per inch above 0";
    screenWidth = w;
    screenHeight = h;
    if (dpi > 0) screenDpi = static_cast<float>(dpi);
    return {};
}
