#pragma once
// Small preference store, persisted as JSON in the data folder
// (<data>/prefs.json). Save() replaces the file atomically (temp file, flush,
// rename); it is also saved on Engine::Quit. An unreadable file is logged
// and kept aside as prefs.json.bad, and the store starts empty.
#include <string>

namespace engine {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int def = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // False (logged) when the file could not be written; the old file is untouched then.
    static bool Save();
};

}  // namespace engine
