#include "platform/host/HostDevice.h"

#include <random>

HostDevice& HostDevice::Current() {
    static HostDevice device = [] {
        HostDevice d;
        d.deviceIds.push_back(NewDeviceId());
        return d;
    }();
    return device;
}

std::string HostDevice::NewDeviceId() {
    static const char* hex = "0123456789abcdef";
    std::random_device rd;
    std::string id = "HOST_";
    for (int i = 0; i < 32; ++i) id += hex[rd() & 0x0F];
    return id;
}
