/*
 * Turns relative resource paths into files and files into text, textures, materials, templates and
 * bundles. Paths pass IsSafePath before they are joined to a folder, and FindIn then tries the
 * known extensions. Failures are logged and come back as null or an empty value. Templates are
 * cached in the engine state by path, while text, textures and materials are read anew on each
 * call. A bundle is a single JSON text whose assets are sorted into templates and texts when it
 * loads.
 */
#include "engine/Resources.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/EngineState.h"
#include "engine/Template.h"

namespace engine {

namespace {
// The order is the preference: with both one.txt and one.json present, "one" gives the .txt file.
const char* const kExts[] = {".txt", ".json", ".bytes", ".xml", ".svg", ".csv"};

// Binary mode keeps the bytes exactly as stored, which textures need. An empty file counts as read
// and gives an empty string; false means it could not be opened.
bool ReadFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Extensions are appended, not substituted, so "a.b" tries "a.b.txt" first; the path as written
// comes last. With the error_code overload, a missing or unreadable entry counts as not found and
// does not throw.
std::optional<std::filesystem::path> FindIn(const std::filesystem::path& base, const std::string& path,
                                            const char* const* exts, std::size_t n) {
    std::error_code ec;
    for (std::size_t i = 0; i < n; ++i) {
        std::filesystem::path p = base / (path + exts[i]);
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    std::filesystem::path p = base / path;
    if (std::filesystem::is_regular_file(p, ec)) return p;
    return std::nullopt;
}
}  // namespace

// Accepts only relative paths with forward slashes whose parts are all real names. "a//b", "a/",
// "./a" and "../a" are refused, while "a..b" passes, because whole parts are compared.
bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The test is <= so that a trailing slash yields one last, empty part: for "a/" the second
    // round starts at 2, the size, and the path is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Resolve(const std::string& path, ResourceSource from) {
    if (!IsSafePath(path)) return std::nullopt;
    constexpr std::size_t n = sizeof(kExts) / sizeof(kExts[0]);
    // The download folder is searched with every extension before the content folder, so a
    // downloaded x.csv wins over the content's x.txt. If nothing is found there, the content still
    // serves.
    if (from == ResourceSource::DownloadedFirst) {
        if (auto p = FindIn(Application::downloadPath(), path, kExts, n)) return p;
    }
    return FindIn(St().settings.contentDir, path, kExts, n);
}

bool Resources::Exists(const std::string& path, ResourceSource from) { return Resolve(path, from).has_value(); }

// Resolve answers a refused path and a missing file alike, so the path is tested first to log the
// one as an error and the other as a warning.
std::shared_ptr<const TextAsset> Resources::LoadTextAsset(const std::string& path, ResourceSource from) {
    if (!IsSafePath(path)) {
        LogError("resource path '" + path + "' refused (must be relative, without '..')");
        return nullptr;
    }
    auto file = Resolve(path, from);
    if (!file) {
        LogWarning("resource '" + path + "' not found");
        return nullptr;
    }
    auto t = std::make_shared<TextAsset>();
    // The last part of the path as asked for, not of the file found: "text/en" is named "en" even
    // if en.json was read.
    t->name = std::filesystem::path(path).filename().string();
    if (!ReadFile(*file, t->text)) {
        LogWarning("resource '" + path + "' could not be read (" + file->string() + ")");
        return nullptr;
    }
    return t;
}

// A failed load and an empty file both give an empty string; use LoadTextAsset where the
// difference matters.
std::string Resources::LoadText(const std::string& path, ResourceSource from) {
    auto t = LoadTextAsset(path, from);
    return t ? t->text : std::string();
}

std::vector<std::uint8_t> Resources::LoadBytes(const std::string& path, ResourceSource from) {
    auto t = LoadTextAsset(path, from);
    return t ? t->bytes() : std::vector<std::uint8_t>{};
}

// Looks only under prefabs in the content folder and only for .json. Callers of the same path
// share one template until the cache is cleared. Failures are not cached, so a corrected file
// loads on the next call.
std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& path) {
    EngineState& s = St();
    if (auto it = s.templateCache.find(path); it != s.templateCache.end()) return it->second;
    if (!IsSafePath(path)) {
        LogError("template path '" + path + "' refused (must be relative, without '..')");
        return nullptr;
    }
    std::filesystem::path file = s.settings.contentDir / "prefabs" / (path + ".json");
    std::string text;
    if (!ReadFile(file, text)) {
        LogWarning("template '" + path + "' not found (" + file.string() + ")");
        return nullptr;
    }
    auto t = Template::Parse(text, file.string());
    if (t) s.templateCache[path] = t;
    return t;
}

std::shared_ptr<Texture> Resources::LoadTexture(const std::string& path) {
    static const char* const exts[] = {".png", ".jpg", ".tga"};
    if (!IsSafePath(path)) {
        LogError("texture path '" + path + "' refused");
        return nullptr;
    }
    // The count must match the length of exts, since FindIn gets only a pointer.
    auto file = FindIn(St().settings.contentDir, path, exts, 3);
    if (!file) {
        LogWarning("texture '" + path + "' not found");
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = std::filesystem::path(path).filename().string();
    std::string bytes;
    ReadFile(*file, bytes);
    t->data.assign(bytes.begin(), bytes.end());
    // PNG: 8-byte signature, IHDR length and tag, then width and height big-endian.
    if (bytes.size() >= 24 && bytes.compare(1, 3, "PNG") == 0) {
        // The cast to unsigned char comes first, because a plain char may be signed and a byte of
        // 0x80 would then fill the upper bits with ones. Bytes 00 00 02 80 give 2 * 256 + 128 =
        // 640.
        auto be = [&](std::size_t o) {
            return (static_cast<int>(static_cast<unsigned char>(bytes[o])) << 24) |
                   (static_cast<int>(static_cast<unsigned char>(bytes[o + 1])) << 16) |
                   (static_cast<int>(static_cast<unsigned char>(bytes[o + 2])) << 8) |
                   static_cast<int>(static_cast<unsigned char>(bytes[o + 3]));
        };
        // The second number ends at byte 23, hence the minimum of 24 bytes above. Other image
        // types keep their data but leave width and height at their defaults.
        t->width = be(16);
        t->height = be(20);
    }
    return t;
}

std::shared_ptr<Material> Resources::LoadMaterial(const std::string& path) {
    static const char* const exts[] = {".mat"};
    if (!IsSafePath(path)) {
        LogError("material path '" + path + "' refused");
        return nullptr;
    }
    auto file = FindIn(St().settings.contentDir, path, exts, 1);
    std::string text;
    if (!file || !ReadFile(*file, text)) {
        LogWarning("material '" + path + "' not found");
        return nullptr;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        LogError(file->string() + ": a material must be a JSON object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = std::filesystem::path(path).filename().string();
    // Only the name is stored; the shader is looked up when the material is asked for it.
    m->shader = j.value("shader", std::string());
    if (auto c = j.find("color"); c != j.end() && c->is_array() && c->size() == 4) {
        // All four numbers are converted before the assignment, so a bad one leaves the default
        // color whole. An array of another length is passed over without a warning.
        try {
            m->color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(), (*c)[3].get<float>()};
        } catch (const std::exception&) {
            LogWarning(file->string() + ": 'color' must be four numbers");
        }
    }
    // If the texture cannot be loaded, the material is still returned, with a null main texture.
    if (auto t = j.find("mainTexture"); t != j.end() && t->is_string()) m->mainTexture = LoadTexture(t->get<std::string>());
    return m;
}

// Templates that callers still hold stay alive through their shared pointers; the next load of a
// path reads the file again.
void Resources::UnloadUnusedAssets() { St().templateCache.clear(); }

// ---------------------------------------------------------------- Bundle

Bundle::Bundle(std::string name, std::string source) : name_(std::move(name)), source_(std::move(source)) {}

std::shared_ptr<Bundle> Bundle::LoadFromFile(const std::filesystem::path& file) {
    std::string text;
    if (!ReadFile(file, text)) {
        LogWarning("bundle " + file.string() + " could not be read");
        return nullptr;
    }
    return LoadFromText(text, file.string());
}

// Counts open brackets in one pass, without recursion or building a tree. With maxDepth 2, "[[1]]"
// is accepted and "[[[" fails at its third bracket. Brackets inside strings do not count, and an
// escaped quote does not end a string. Whether the text is valid JSON is left to the parser.
bool JsonNestsTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// The depth is tested on the raw text, before the parser builds anything from it. A wrong format,
// version or assets value rejects the whole bundle, while a bad asset is merely skipped.
std::shared_ptr<Bundle> Bundle::LoadFromText(std::string_view text, std::string source) {
    if (JsonNestsTooDeep(text)) {
        LogError(source + ": nests deeper than " + std::to_string(kMaxJsonDepth) + " levels; the bundle is not loaded");
        return nullptr;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogError(source + ": not a bundle (not a JSON object)");
        return nullptr;
    }
    auto fmt = j.find("format");
    if (fmt == j.end() || !fmt->is_string() || fmt->get<std::string>() != "keelhorn-bundle") {
        LogError(source + ": not a bundle (\"format\" is not \"keelhorn-bundle\")");
        return nullptr;
    }
    auto ver = j.find("version");
    // The type is tested before the value, since get would throw on a string. A version written as
    // 1.0 is a floating-point number and is refused.
    if (ver == j.end() || !ver->is_number_integer() || ver->get<int>() != 1) {
        LogError(source + ": bundle version not supported (expected 1)");
        return nullptr;
    }
    auto assets = j.find("assets");
    if (assets == j.end() || !assets->is_object()) {
        LogError(source + ": bundle has no \"assets\" object");
        return nullptr;
    }
    auto b = std::make_shared<Bundle>(j.value("name", std::string()), source);
    for (auto& [key, a] : assets->items()) {
        const std::string where = source + ": asset '" + key + "'";
        if (!a.is_object()) {
            LogWarning(where + " is not an object; skipped");
            continue;
        }
        // "template" takes precedence: if both are present the text is ignored, even when the
        // template fails to build. The JSON is moved out, as the parsed tree is not needed
        // afterwards.
        if (auto t = a.find("template"); t != a.end()) {
            // A null template is not stored, so Contains answers false for it.
            if (auto tpl = Template::FromJson(std::move(*t), where)) b->templates_[key] = tpl;
        } else if (auto tx = a.find("text"); tx != a.end() && tx->is_string()) {
            b->texts_[key] = tx->get<std::string>();
        } else {
            LogWarning(where + " has neither \"template\" nor \"text\"; skipped");
        }
    }
    return b;
}

bool Bundle::Contains(const std::string& asset) const { return templates_.count(asset) || texts_.count(asset); }

// Templates come first, then texts. Loading puts each key into one of the two maps, so no name
// appears twice.
std::vector<std::string> Bundle::AssetNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : templates_) out.push_back(k);
    for (auto& [k, v] : texts_) out.push_back(k);
    return out;
}

std::shared_ptr<const Template> Bundle::LoadTemplate(const std::string& asset) const {
    auto it = templates_.find(asset);
    return it == templates_.end() ? nullptr : it->second;
}

// An absent asset gives nullopt, which keeps it apart from a text that is present but empty. A
// template's name counts as absent here.
std::optional<std::string> Bundle::LoadText(const std::string& asset) const {
    auto it = texts_.find(asset);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
