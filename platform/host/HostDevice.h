#pragma once
// What the desktop host reports as its device: the stand-in for the phone's
// activity. The executable and tests fill it from their settings before the
// boot scene starts; empty texts mean "the device reports none".
#include <string>
#include <vector>

struct HostDevice {
    std::string bundleId = "com.keelhorn.test";
    std::string productName = "Keelhorn";  // the notification title
    std::string version = "1.0.0";
    std::string deviceType = "desktop";
    std::string language = "en-US";
    std::string country;  // none: the bridge answers "BC"
    std::string channelId;
    // Device ids as "<prefix>_<id>": "uuid", "ANDR" and "HOST" name the device
    // id, "idfa" the advertising id, "YJ" and "HWOS" a platform account id.
    // Empty: the host's own id (KeptDeviceId), unless ownDeviceId is off.
    std::vector<std::string> deviceIds;
    bool ownDeviceId = true;
    // Battery and network as the device reports them.
    float batteryLevel = 1.0f;
    bool charging = false;
    bool onLocalNetwork = true;  // Wi-Fi rather than mobile data
    // The screen in pixels, as the phone is held (landscape in battle), and its
    // density in dots per inch.
    int screenWidth = 1280;
    int screenHeight = 720;
    float screenDpi = 160;

    // The activity's exit confirmation, asked for by the back key when no
    // lobby view takes it: the host only counts it.
    int exitDialogs = 0;
    void ShowExitDialog() { ++exitDialogs; }

    static HostDevice& Current();
    // The ids the device reports: deviceIds, or else its own kept id.
    std::vector<std::string> DeviceIds() const;
    // A fresh random device id ("HOST_" and 32 hexadecimal characters).
    static std::string NewDeviceId();
    // The host's own device id, as a phone keeps its own: made once and kept
    // in the data folder (kDeviceIdFile, written as the save file is), so the
    // same data folder is the same device on every start. An id that cannot
    // be kept (a folder that cannot be written) serves this call only.
    static std::string KeptDeviceId();
    static constexpr const char* kDeviceIdFile = "deviceId";

    // Reads a screen written "WxH" or "WxH@dpi" (2340x1080, 2048x1536@264) into
    // the screen fields; the density stays as it is when not given. Empty: the
    // text is used; otherwise why it is refused, with the fields untouched.
    std::string SetScreen(const std::string& text);
};
