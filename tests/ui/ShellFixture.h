/*
 * Points the UI's process-wide services at this fixture for the length of one test: translation
 * reads the language table, and a key without an entry comes back as it is. The hooks capture
 * this, so TearDown clears them before the fixture goes.
 */
#pragma once
// The widget fixture with the lobby framework's components registered, a
// small language table behind the translation service, and clean dialogs.
#include <map>
#include <string>

#include "ui/ShellRegister.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "tests/widgets/core/UiFixture.h"

class ShellFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        RegisterShellComponents();
        TipTools::Reset();
        language = {{"SHOP", "Shop"}, {"OK", "OK"}, {"YES", "Yes"}, {"NO", "No"}, {"Warning", "Warning"},
                    {"Crew Level {0}: {1}", "Crew level {0}: {1}"}};
        UIServices::translate = [this](const std::string& k) {
            auto it = language.find(k);
            return it == language.end() ? k : it->second;
        };
        sounds.clear();
        // Each name ends in a space and playSE puts "se:" in front, so one string shows both the
        // order and the channel.
        UIServices::playOE = [this](const std::string& s) { sounds += s + " "; };
        UIServices::playSE = [this](const std::string& s) { sounds += "se:" + s + " "; };
    }
    void TearDown() override {
        TipTools::Reset();
        TipTools::DestoryLoading();
        UIServices::translate = nullptr;
        UIServices::playOE = nullptr;
        UIServices::playSE = nullptr;
        UiFixture::TearDown();
    }
    std::map<std::string, std::string> language;
    std::string sounds;
};
