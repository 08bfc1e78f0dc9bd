/*
 * Holds the preferences as one JSON object in the engine state. The first PlayerPrefs call reads
 * prefs.json into it; setters, getters and deletions then work on memory alone, and changes reach
 * the disk only when SavePrefs runs.
 */
#include "engine/Prefs.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/EngineState.h"

namespace engine {

namespace {
// Loading here before handing out the state means a first call that sets or saves works on the
// stored values, not on an empty object that would replace them.
EngineState& Loaded() {
    EngineState& s = St();
    if (!s.prefsLoaded) s.LoadPrefs();
    return s;
}
}  // namespace

void EngineState::LoadPrefs() {
    // Set before the early returns, so a missing or rejected file is tried once and the store then
    // stays empty.
    prefsLoaded = true;
    prefs = nlohmann::json::object();
    std::filesystem::path file = DataDir() / "prefs.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    // Preferences are a small flat object: a file past these bounds is not ours.
    constexpr std::uintmax_t kMaxPrefsBytes = 4u << 20;
    constexpr int kMaxPrefsDepth = 64;
    std::error_code sizeEc;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeEc);
    std::stringstream ss;
    // A file of exactly 4 MiB still passes; if its size cannot be read, it is loaded anyway.
    const bool tooLarge = !sizeEc && size > kMaxPrefsBytes;
    if (!tooLarge) ss << in.rdbuf();
    in.close();
    const std::string text = tooLarge ? std::string() : ss.str();
    // Nesting is checked on the raw text, so an overly deep document never reaches the parser.
    const bool tooDeep = !tooLarge && JsonNestsTooDeep(text, kMaxPrefsDepth);
    // With exceptions off, malformed text (an empty file included) gives a discarded value, tested
    // below.
    auto j = tooLarge || tooDeep ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
    if (tooLarge || tooDeep || j.is_discarded() || !j.is_object()) {
        // Keep the unreadable file for inspection rather than overwrite it on the next save.
        std::error_code ec;
        std::filesystem::rename(file, DataDir() / "prefs.json.bad", ec);
        LogError(file.string() + ": preferences unreadable; kept as prefs.json.bad, starting empty");
        return;
    }
    prefs = std::move(j);
}

bool EngineState::SavePrefs() {
    std::filesystem::path dir = DataDir();
    std::filesystem::path file = dir / "prefs.json";
    std::filesystem::path tmp = dir / "prefs.json.tmp";
    // Invalid UTF-8 in a stored string is replaced; the default handler would throw.
    std::string text = prefs.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        LogError("preferences: cannot write " + tmp.string());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Each call stands left of the && so that it runs even after an earlier failure; otherwise
    // fclose could be skipped and the handle leaked.
    ok = (std::fflush(f) == 0) && ok;
    // The data must be on disk before the rename, or a crash could leave prefs.json naming
    // incomplete contents.
    ok = (::fsync(::fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::remove(tmp.c_str());
        LogError("preferences: writing " + tmp.string() + " failed; the saved file is unchanged");
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::remove(tmp.c_str());
        LogError("preferences: cannot replace " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Loaded().prefs[key] = value; }
int PlayerPrefs::GetInt(const std::string& key, int def) {
    auto& p = Loaded().prefs;
    auto it = p.find(key);
    return (it != p.end() && it->is_number_integer()) ? it->get<int>() : def;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) { Loaded().prefs[key] = static_cast<double>(value); }
float PlayerPrefs::GetFloat(const std::string& key, float def) {
    auto& p = Loaded().prefs;
    auto it = p.find(key);
    // A whole number written by hand as 1 gives def; SetFloat(1) is saved as 1.0 and reads back as
    // a float.
    return (it != p.end() && it->is_number_float()) ? it->get<float>() : def;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Loaded().prefs[key] = value; }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    auto& p = Loaded().prefs;
    auto it = p.find(key);
    return (it != p.end() && it->is_string()) ? it->get<std::string>() : def;
}
bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().prefs.contains(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Loaded().prefs.erase(key); }
void PlayerPrefs::DeleteAll() { Loaded().prefs = nlohmann::json::object(); }
bool PlayerPrefs::Save() { return Loaded().SavePrefs(); }

}  // namespace engine
