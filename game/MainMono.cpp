/*
 * Runs the game from one root component that outlives scene changes. Start does the set-up in a
 * fixed order: number formatting, configuration and the time step come first, then GameCore and
 * the HTTP connection that rely on them. After that the engine's callbacks hand control to those
 * singletons, while DelayInvoke wraps an action in a coroutine owned by this component. Other code
 * reaches the root through Instance, which is set in Start and cleared in OnDestroy.
 */
#include "game/MainMono.h"

#include <cstdio>
#include <clocale>
#include <cmath>
#include <iostream>
#include <locale>

#include "battle/protocol/BatNet.h"
#include "battle/sim/XBox2D.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/XFloat.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameCore.h"
#include "session/ChatSocket.h"
#include "session/HttpConnection.h"
#include "platform/AnalyticsReport.h"
#include "platform/NativeMgr.h"
#include "platform/VoiceChatSystem.h"

namespace {
constexpr int kNeverSleep = -1;

}  // namespace

void MainMono::UseInvariantNumbers() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    // Streams that already exist keep the locale they were built with, so changing the global one
    // does not reach these three.
    std::cout.imbue(std::locale::classic());
    std::cerr.imbue(std::locale::classic());
    std::clog.imbue(std::locale::classic());
}

void MainMono::Start() {
    ++startCount;
    UseInvariantNumbers();
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    Instance = this;
    engine::LogInfo("root \"Main\" started");
    engine::Application::consoleLogEnabled = false;
    GameConfig::Init(GameConfigMode::RELEASE, NativeMgr::Instance().GetVersion());
    // The engine's fixed step and the simulation's DT below are two settings for the same 0.1
    // seconds, so change them together. DT goes through text with three decimals: a step of 1/60
    // would arrive as 0.017.
    engine::Time::SetFixedDeltaTime(0.1f);
    char step[16];
    std::snprintf(step, sizeof step, "%.3f", 0.1);  // "0.100", after the culture is fixed
    XBox2D::DT = XFloat::Parse(step);
    engine::Application::SetTargetFrameRate(GameConfig::REAL_FRAME);
    engine::Application::sleepTimeout = kNeverSleep;
    GameCore::Instance().Init();
    HttpConnection::Instance().Init();
}

void MainMono::Update() {
    GameCore::Instance().Update();
    HttpConnection::Instance().Update();
    ChatSocket::Update();
}

void MainMono::FixedUpdate() { GameCore::Instance().FixedUpdate(); }

void MainMono::OnApplicationPause(bool paused) {
    NativeMgr::Instance().SetApplicationBade(0);
    GameCore::Instance().OnPuase(paused);
}

void MainMono::OnApplicationQuit() {
    // Only one of the two closes runs: the seam's when it is set, else the singleton's.
    if (CoreSeam::batNetClose) CoreSeam::batNetClose();
    else BatNet::Instance().Close();
    ChatSocket::Close();
    if (GameCore::Instance().pd) AnalyticsReport::PlayerOfflineRecord(GameCore::Instance().pd);
    VoiceChatSystem::LeaveChannel();
}

void MainMono::OnDestroy() {
    // If a newer root has already taken over Instance, destroying the older one must not clear it.
    if (Instance == this) Instance = nullptr;
}

void MainMono::OnDrawGizmos() { GameCore::Instance().DrawGizmos(); }

engine::Routine MainMono::StartDelay(std::function<void()> action, float seconds) {
    const int64_t askedIn = engine::Time::frameCount();
    co_await engine::WaitForSeconds(seconds);
    // Never in the frame it was asked in, even with no delay.
    if (engine::Time::frameCount() == askedIn) co_await engine::NextFrame{};
    if (action) action();
}

// The action and the argument are taken by value because the coroutine keeps its own copies. A
// reference would dangle once DelayInvoke has returned and the wait is still running.
engine::Routine MainMono::StartDelayS(std::function<void(const std::string&)> action, float seconds,
                                      std::string argument) {
    const int64_t askedIn = engine::Time::frameCount();
    co_await engine::WaitForSeconds(seconds);
    if (engine::Time::frameCount() == askedIn) co_await engine::NextFrame{};
    if (action) action(argument);
}

void MainMono::DelayInvoke(std::function<void()> action, float seconds) {
    StartCoroutine(StartDelay(std::move(action), seconds));
}

void MainMono::DelayInvoke(std::function<void(const std::string&)> action, float seconds,
                           const std::string& argument) {
    StartCoroutine(StartDelayS(std::move(action), seconds, argument));
}

void MainMono::Restart() {
    engine::LogInfo("root \"Main\" restarts the login");
    GameCore::Instance().InitLanguage();
    GameCore::Instance().ToStart();
}

void MainMono::SetResolution() {
    // Also keeps the division below from dividing by zero.
    if (engine::Screen::height() <= 0) return;
    // Both sides are rounded down, and the width follows the shortened height to keep the aspect
    // ratio. A 2000 x 1000 screen gives floor(666.7) = 666 high and 2.0 * 666 = 1332 wide.
    int height = static_cast<int>(std::floor(engine::Screen::height() * 0.6667));
    int width = static_cast<int>(std::floor(static_cast<double>(engine::Screen::width()) /
                                            engine::Screen::height() * height));
    engine::Screen::SetResolution(width, height);
}
