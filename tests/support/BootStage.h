#pragma once
// The client's boot on the engine loop as the boot tests stage it: a content
// folder holding only the root's prefab (MainMono), an engine over it with a
// data folder of its own, the core flow's components, the loading and lobby
// scenes, and the flow's process-wide state as a fresh start has it. The test
// registers its own boot scene ("NewLogin") and sets its own lobby.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Testing.h"
#include "platform/host/HostDevice.h"

namespace testing_support {

class BootStage {
public:
    // Saves the device and builds the stage; chooseServer adds the server choice scene.
    void Open(const std::string& tempPrefix, bool chooseServer);
    // The settings, the seams, the loading screen's steering, the dialogs and
    // the client's singletons as a fresh process has them.
    static void ResetFlow();
    // Stops the engine, then undoes the rest; afterEngine runs once the
    // engine, the client and its lobby connection are gone.
    void Close(const std::function<void()>& afterEngine = {});

    std::filesystem::path content;
    std::unique_ptr<engine::testkit::ScopedEngine> eng;

private:
    HostDevice savedDevice_;
};

}  // namespace testing_support
