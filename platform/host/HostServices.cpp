/*
 * Provides one shared recorder, built on first use.
 */
#include "platform/host/HostServices.h"

HostServices& HostServices::Current() {
    static HostServices services;
    return services;
}
