#include "platform/PushSystem.h"

#include "core/MainMono.h"

void PushSystem::RequestPush() {
    ++requests;
    if (MainMono::Instance) MainMono::Instance->DelayInvoke([] {}, 1.0f);
}
