#pragma once
// Fills the platform bridge's hooks with what lives above it: the HTTP client
// for the aggregator's login check, the profile's role data and the boot
// scene's login choice.
void InstallPlatformHooks();
