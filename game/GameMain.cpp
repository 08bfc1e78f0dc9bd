/*
 * Boots the client: a start pass prepares the services in a fixed order, then a coroutine decides
 * how the persistent root comes up. On most builds two timed waits lead straight to creating or
 * restarting it. On the store-login build the coroutine stops at a panel of buttons instead, and a
 * button press carries the flow on through the login choice. That choice is kept in the player
 * preferences under loginSave, which decides the buttons shown at the next boot.
 */
#include "game/GameMain.h"

#include "core/AtlasResource.h"
#include "ui/AtlasMaterialLoader.h"
#include "core/AudioTools.h"
#include "core/CoreComponents.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/TextTool.h"
#include "game/DebugToolsUI.h"
#include "game/FlowSeamFill.h"
#include "game/GameCore.h"
#include "game/LoadScene.h"
#include "game/MainMono.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/login/LoginRegister.h"
#include "lobby/personal/PersonalRegister.h"
#include "lobby/root/LobbyRootRegister.h"
#include "ui/ShellRegister.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "platform/NativeMgr.h"
#include "platform/VoiceChatSystem.h"
#include "platform/analytics/AttributionStarter.h"
#include "widgets/Register.h"

void RegisterCoreFlowComponents(engine::ComponentRegistry& registry) {
    registry.Add<GameMain>("GameMain");
    registry.Add<MainMono>("MainMono");
    registry.Add<LoadScene>("LoadScene");
    registry.Add<DebugToolsUI>("DebugToolsUI");
    registry.Add<AttributionStarter>("AttributionStarter");
    registry.Add<VoiceChatDriver>("VoiceChatDriver");
    // The login choice screen and the LAN build's configuration picker.
    RegisterLoginComponents(registry);
    RegisterLegionComponents(registry);
    // The lobby root, its bars and pages.
    RegisterLobbyRootComponents(registry);
    // Mail, profile and settings.
    RegisterPersonalComponents(registry);
    // The loading scene's widgets and spinner.
    if (!registry.Has("Texture")) widgets::RegisterWidgetComponents(registry);
    // One type name stands for its whole set here: if it is already registered, the set is
    // skipped, so a caller may register these sets beforehand.
    if (!registry.Has("LocalizedLabel")) RegisterShellComponents(registry);
    if (!registry.Has("LoadingPan")) RegisterCoreComponentTypes(registry);
}

void GameMain::Deserialize(const engine::Fields& f) { f.Read(*this); }

void GameMain::Start() {
    Instance = this;
    engine::LogInfo("boot scene started");
    InstallFlowSeam();  // the store reads the device's version through it
    KeelhornFileMgr::Instance().Init();
    TextTool::Instance().Init();
    BindCoreUiServices();
    AtlasMaterialLoader::Install();
    TipTools::init();
    NativeMgr& bridge = NativeMgr::Instance();
    bridge.Init();
    GameCore::Instance().InitLanguage();
    bridge.SetDailogFont();
    GameConfig::CreateGameSetting(bridge.GetDeviceType());
    AudioTools::Instance().Init();
    const bool seOn = AudioTools::Instance().SeOn();
    // The sound is optional: an empty name or a clip that does not load skips it and the boot goes
    // on. An audio source is added only when the object has none.
    if (seOn && !startSe.empty()) {
        if (auto clip = engine::AudioClip::Load(startSe)) {
            auto* source = GetComponent<engine::AudioSource>();
            if (!source) source = gameObject().AddComponent<engine::AudioSource>();
            source->PlayOneShot(clip);
        }
    }
    StartCoroutine(BootWaits());
}

void GameMain::OnDestroy() {
    // Cleared only by its current holder, so a late destroy of an older instance cannot wipe the
    // pointer a newer one has set in Start.
    if (Instance == this) Instance = nullptr;
}

// Without the store login the root comes after 1.5 + 1.0 = 2.5 s; the store build leaves after the
// first 1.5 s with its panel shown.
engine::Routine GameMain::BootWaits() {
    co_await engine::WaitForSeconds(FIRST_WAIT);
    if (NativeMgr::Instance().GetBundleId() == GameConfig::BuildSettings().storeLoginBundleId) {
        // The store build waits for the player's choice of login.
        Reset(engine::PlayerPrefs::HasKey(loginSave));
        co_return;
    }
    co_await engine::WaitForSeconds(SECOND_WAIT);
    CreateOrRestartRoot();
}

engine::Routine GameMain::CreateRootLater(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    CreateOrRestartRoot();
}

// The lookup runs when the wait is over, not when it begins, so a root that appeared meanwhile is
// restarted rather than doubled.
void GameMain::CreateOrRestartRoot() {
    if (engine::GameObject* root = engine::GameObject::Find(MainMono::ROOT_NAME)) {
        if (auto* mono = root->GetComponent<MainMono>()) {
            mono->Restart();
        } else {
            engine::LogError("object \"Main\" has no MainMono");
        }
        // An object with the root's name ends the call even when it lacks the component; no second
        // root is made beside it.
        return;
    }
    // A missing template is logged by the loader; the client then stays here.
    engine::GameObject* root = ResourceLoader::CreateAndInitObject(MainMono::ROOT_TEMPLATE, nullptr);
    if (!root) return;
    // Later lookups go by this name; without it the next call would create another root.
    root->name = MainMono::ROOT_NAME;
    engine::LogInfo("root \"Main\" created");
}

void GameMain::ShowButton(const char* name, bool on) {
    if (!loginBg) return;
    if (engine::Transform* t = loginBg->transform().Find(name)) t->gameObject().SetActive(on);
}

// With true, a returning player gets "Start" and "Logout"; with false, the two login choices "QQ"
// and "Wechat".
void GameMain::Reset(bool showStart) {
    if (loginBg) loginBg->SetActive(true);
    if (bg) bg->SetActive(true);
    ShowButton("QQ", !showStart);
    ShowButton("Wechat", !showStart);
    ShowButton("Start", showStart);
    ShowButton("Logout", showStart);
}

// Hides the buttons but leaves the panel itself up, unlike CloseBtn, which hides the panel with
// everything on it.
void GameMain::CloseAll() {
    for (const char* name : {"QQ", "Wechat", "Start", "Logout"}) ShowButton(name, false);
}

void GameMain::CloseBtn() {
    if (loginBg) loginBg->SetActive(false);
}

// Dispatches on the object's name, so renaming a button in the scene disconnects it; unknown names
// are ignored. The login branches set loginStr before ChooseLogin, which stores it.
void GameMain::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    const std::string& name = button->name;
    if (name == "QQ") {
        CloseBtn();
        AndroidProxy::loginStr = "Login";
        ChooseLogin();
    } else if (name == "Wechat") {
        CloseBtn();
        AndroidProxy::loginStr = "Loginwx";
        ChooseLogin();
    } else if (name == "Start") {
        CloseBtn();
        // Takes up the choice saved earlier; with none saved, loginStr keeps its present value.
        AndroidProxy::loginStr = engine::PlayerPrefs::GetString(loginSave, AndroidProxy::loginStr);
        ChooseLogin();
    } else if (name == "Logout") {
        CloseAll();
        NativeMgr::Instance().LogOut();
    }
}

// With no root yet, its creation is scheduled 1 s ahead and no login call is made here; with a
// root present the platform login starts at once.
void GameMain::ChooseLogin() {
    if (!engine::GameObject::Find(MainMono::ROOT_NAME)) {
        Outlog::Info("mian obj is null.....");
        StartCoroutine(CreateRootLater(SECOND_WAIT));
    } else {
        Outlog::Info("ysdklogin.....");
        NativeMgr::Instance().YSDKLogin();
    }
    // Saved on both paths, so the next store boot finds the key and offers "Start".
    engine::PlayerPrefs::SetString(loginSave, AndroidProxy::loginStr);
}

void GameMain::InitScreen() {
    constexpr int kLandscapeAutoRotation = 5;
    engine::Application::orientation = kLandscapeAutoRotation;
}
