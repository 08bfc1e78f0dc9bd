#pragma once
// The boot component of the scene "NewLogin": opens the settings store,
// prepares the services every later scene needs, picks language, channel and
// quality tier, plays the start sound, and 2.5 s later creates the persistent
// root "Main" (or restarts the login path on it when it already exists).
#include <string>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/ButtonInterface.h"

namespace engine { class ComponentRegistry; }

class GameMain : public ButtonInterface {
public:
    static constexpr float FIRST_WAIT = 1.5f;
    static constexpr float SECOND_WAIT = 1.0f;

    std::string startSe;         // start sound clip
    engine::Ref<engine::GameObject> loginBg;  // store-login panel ("QQ", "Wechat", "Start", "Logout")
    engine::Ref<engine::GameObject> bg;

    static inline GameMain* Instance = nullptr;
    static inline std::string loginSave = "YSDK_Keelhorn";

    template <class V> void Visit(V& v) { v("startSe", startSe); v("loginBg", loginBg); v("bg", bg); }

    void Deserialize(const engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;

    void Reset(bool showStart);
    void CloseAll();
    void CloseBtn();
    void procTouchUp(engine::GameObject* button) override;
    void ChooseLogin();
    void InitScreen();

private:
    engine::Routine BootWaits();
    engine::Routine CreateRootLater(float seconds);
    void CreateOrRestartRoot();
    void ShowButton(const char* name, bool on);
};

// Registers the core flow's component types ("GameMain", "MainMono", "LoadScene").
void RegisterCoreFlowComponents(engine::ComponentRegistry& registry);
