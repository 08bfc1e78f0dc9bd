/*
 * Keeps one host, made on first use; Reset destroys it, ending references taken earlier.
 */
#include "platform/host/HostIos.h"

namespace {
std::unique_ptr<HostIos>& Slot() {
    static std::unique_ptr<HostIos> host = std::make_unique<HostIos>();
    return host;
}
}  // namespace

HostIos& HostIos::Current() { return *Slot(); }
void HostIos::Reset() { Slot() = std::make_unique<HostIos>(); }
