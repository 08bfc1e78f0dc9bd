#include "platform/PushSystem.h"

#include "core/GameCoreSeam.h"

void PushSystem::RequestPush() {
    ++requests;
    FlowSeam::DelayInvoke([] {}, 1.0f);
}
