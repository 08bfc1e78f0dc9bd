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
    std::vector<std::string> deviceIds;
    // Battery and network as the device reports them.
    float batteryLevel = 1.0f;
    bool charging = false;
    bool onLocalNetwork = true;  // Wi-Fi rather than mobile data

    // The activity's exit confirmation, asked for by the back key when no
    // lobby view takes it: the host only counts it.
    int exitDialogs = 0;
    void ShowExitDialog() { ++exitDialogs; }

    static HostDevice& Current();
    // A fresh random device id ("HOST_" and 32 hexadecimal characters).
    static std::string NewDeviceId();
};
