/*
 * Keeps a list of awaited reply types and shows the loading indicator while it isn't empty. A
 * request locks the screen and records its reply type before sending, so a failed send can
 * withdraw its own entry through Unsent. Handled messages remove entries the same way, and the
 * indicator is hidden once none remain.
 */
#include "battle/protocol/XNetRequest.h"

#include "core/Outlog.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"

XNetRequest& XNetRequest::instance() {
    static XNetRequest self;
    self._instance = &self;
    return self;
}

void XNetRequest::Lock() {
    if (!mLocker) {
        engine::GameObject* locker = engine::GameObject::Find("OverLayerPanel");
        if (!locker) {
            if (auto t = engine::Resources::LoadTemplate("UI/Common/OverLayerPanel")) locker = t->Instantiate();
        }
        if (locker) {
            if (engine::GameObject* root = engine::GameObject::Find("UI Root"))
                locker->transform().SetParent(&root->transform(), false);
            else
                engine::LogError("Need UI Root for lock.");
            // Must equal the name searched for above, so that a later lookup can find this
            // overlay.
            locker->name = "OverLayerPanel";
            locker->transform().SetLocalScale(engine::Vector3::one());
            mLocker = locker;
            engine::Transform* loading = locker->transform().Find("LoadingUI");
            mLoadingUI = loading ? &loading->gameObject() : nullptr;
            if (!loading) engine::LogError("Need LoadingUI for lock.");
        }
    }
    // Runs for each request, since the overlay is kept and only its indicator is switched.
    if (mLoadingUI) mLoadingUI->SetActive(true);
}

void XNetRequest::Unsent(int responseType, const char* why) {
    Outlog::Warn(std::string("request not sent: ") + why);
    auto it = std::find(mWaitResponseTypes.begin(), mWaitResponseTypes.end(), responseType);
    if (it != mWaitResponseTypes.end()) mWaitResponseTypes.erase(it);
    HideWhenIdle();
}

void XNetRequest::OnMessageHandled(int msgId) {
    // Removes one entry only: two requests awaiting the same type need two replies before the
    // overlay goes.
    auto it = std::find(mWaitResponseTypes.begin(), mWaitResponseTypes.end(), msgId);
    if (it != mWaitResponseTypes.end()) mWaitResponseTypes.erase(it);
    if (msgId == 1 || msgId == 2) mWaitResponseTypes.clear();
    HideWhenIdle();
}

void XNetRequest::HideWhenIdle() {
    if (mWaitResponseTypes.empty() && mLocker && mLoadingUI) mLoadingUI->SetActive(false);
}
