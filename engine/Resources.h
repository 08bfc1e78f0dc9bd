#pragma once
// Built-in resources by extension-less path under the content folder, and
// downloaded resources. A path "a/b" is the first of content/a/b.txt, .json,
// .bytes, .xml, .svg, .csv, or the file content/a/b itself. Templates live in
// content/prefabs/<path>.json. Paths with ".." or a leading "/" are refused.
// A missing resource gives an empty result and a log line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Template;

class TextAsset {
public:
    std::string name;
    std::string text;  // the file's bytes as text
    std::vector<std::uint8_t> bytes() const { return {text.begin(), text.end()}; }
};

class Texture {
public:
    std::string name;
    int width = 0, height = 0;  // read from a PNG header when there is one
    std::vector<std::uint8_t> data;
};

class Material {
public:
    std::string name;
    std::string shader;
    Color color;
    std::shared_ptr<Texture> mainTexture;
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<Texture>> textures;
};

enum class ResourceSource {
    BuiltIn,           // content folder only
    DownloadedFirst,   // the downloaded-resource folder, then the content folder
};

class Resources {
public:
    Resources() = delete;

    static std::shared_ptr<const TextAsset> LoadTextAsset(const std::string& path,
                                                          ResourceSource from = ResourceSource::BuiltIn);
    // Empty when missing (logged).
    static std::string LoadText(const std::string& path, ResourceSource from = ResourceSource::BuiltIn);
    static std::vector<std::uint8_t> LoadBytes(const std::string& path,
                                               ResourceSource from = ResourceSource::BuiltIn);
    // Quiet existence check.
    static bool Exists(const std::string& path, ResourceSource from = ResourceSource::BuiltIn);

    // content/prefabs/<path>.json, parsed once and cached; null when missing or malformed (logged).
    static std::shared_ptr<const Template> LoadTemplate(const std::string& path);
    // content/<path>.png/.jpg/.tga
    static std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // content/<path>.mat (JSON: shader, color, mainTexture path)
    static std::shared_ptr<Material> LoadMaterial(const std::string& path);

    // Drops the caches; objects already made keep their data.
    static void UnloadUnusedAssets();

    // The file a path resolves to, or nothing; for tools and messages.
    static std::optional<std::filesystem::path> Resolve(const std::string& path,
                                                        ResourceSource from = ResourceSource::BuiltIn);
    // The check applied to every path: relative, no "..", no empty parts.
    static bool IsSafePath(const std::string& path);
};

// A downloaded resource bundle: one JSON file holding named assets (templates,
// texts, bytes). The format is described in docs/bundle.md.
class Bundle {
public:
    // Null (logged) when the file is missing, unreadable or not a bundle.
    static std::shared_ptr<Bundle> LoadFromFile(const std::filesystem::path& file);
    static std::shared_ptr<Bundle> LoadFromText(std::string_view text, std::string source);

    const std::string& name() const { return name_; }
    bool Contains(const std::string& asset) const;
    std::vector<std::string> AssetNames() const;
    // The asset as a template; null when absent or not a template.
    std::shared_ptr<const Template> LoadTemplate(const std::string& asset) const;
    // A text (or bytes) asset; nothing when absent.
    std::optional<std::string> LoadText(const std::string& asset) const;

    Bundle(std::string name, std::string source);

private:
    std::string name_;
    std::string source_;
    std::map<std::string, std::shared_ptr<const Template>> templates_;
    std::map<std::string, std::string> texts_;
};

}  // namespace engine
