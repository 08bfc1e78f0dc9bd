#pragma once
// The back key: every lobby view that the back key may close carries the
// marker XAndroidBackClick on its root object; the one manager XUIManage
// keeps the marked views that are enabled now and, when the back key (the
// Escape key here) is released, sends "BackClick" to the newest of them, or
// asks the app for its exit dialog when none takes it.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

// What a component does with the back key's message "BackClick".
class BackClickHandler {
public:
    virtual void BackClick() = 0;

protected:
    ~BackClickHandler() = default;
};

// What a component does with the message "GetMessage" sent up through its parents.
class GetMessageHandler {
public:
    virtual void GetMessage() = 0;

protected:
    ~GetMessageHandler() = default;
};

// Sends "BackClick" to every handler on the object; no receiver is required.
void SendBackClick(engine::GameObject* go);
// Sends "GetMessage" to every handler on the object and on its parents.
void SendGetMessageUpwards(engine::GameObject* go);

class XAndroidBackClick : public engine::Component {
public:
    int id = 0;  // the order in which the view was last enabled

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Leaves the list now (a view whose closing waits for the server), so the
    // next key press goes to the view below.
    void Remove();
    void Close() { SendBackClick(&gameObject()); }
};

class XUIManage : public engine::Component {
public:
    static inline engine::Ref<XUIManage> m_instance;
    static XUIManage* m_Instance() { return m_instance.get(); }

    std::vector<engine::Ref<XAndroidBackClick>> lis;
    int m_androidCloseId = 0;
    bool IsCanBackMainPannel = true;

    // The activity's "ShowExitDialog" (the platform fills it); empty: logged only.
    static inline std::function<void()> exitDialog;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Add(XAndroidBackClick* view);
    void Remove(XAndroidBackClick* view);
    // Forgets every view still enabled (the match pop-up, the battle result board).
    void RemoveAll();
    void ShowExitDialog();
    // What one release of the back key does.
    void BackKey();
    // The back key pressed by a driver (a script's "back"): as one release of
    // the key; true when a marked view took it, false when none did (then the
    // exit dialog is asked for) or no manager is up.
    static bool Back();
};
