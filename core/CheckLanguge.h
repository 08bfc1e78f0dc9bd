#pragma once
// The text-extraction tool that builds the language tables from the templates
// and the code. It belongs to the content build, not to the game: in the client
// its steps do nothing; only its folders are known (under the content folder).
#include <string>

#include "engine/Engine.h"

class CheckLanguge {
public:
    static std::string ResourcesPath() { return Base() + "/Resources"; }
    static std::string ScriptPath() { return Base() + "/Script"; }
    static std::string OutPath() { return Base() + "/out.txt"; }

    static void ExportChinese() {}
    static void LoadDiectoryPrefab() {}
    static void LoadDiectoryCS() {}
    static void SearchPrefabString() {}

private:
    static std::string Base() { return engine::Engine::Get().settings().contentDir.generic_string(); }
};
