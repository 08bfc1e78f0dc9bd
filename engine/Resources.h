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
class Shader;

class TextAsset {
public:
    std::string name;
    std::string text;  // the file's bytes as text
    std::vector<std::uint8_t> bytes() const { return {text.begin(), text.end()}; }
};

class Texture {
public:
    virtual ~Texture() = default;
    std::string name;
    int width = 0, height = 0;  // read from a PNG header when there is one
    std::vector<std::uint8_t> data;
};

// Named shader properties as the shader would get them. "_Color" is `color`
// and "_MainTex" is `mainTexture`. A texture's scale and offset are the
// vector "<name>_ST" (scale x, scale y, offset x, offset y). The render
// queue, the shader swap and HasProperty are in engine/Render.cpp.
class Material {
public:
    Material() = default;
    explicit Material(const std::shared_ptr<Shader>& s);
    std::string name;
    std::string shader;  // the shader's name
    Color color;
    std::shared_ptr<Texture> mainTexture;
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, Color> colors;
    std::map<std::string, Vector4> vectors;
    int renderQueue = -1;  // -1: the shader's own
    bool hidden = false;   // made at run time, never saved

    void SetFloat(const std::string& n, float v) { floats[n] = v; }
    float GetFloat(const std::string& n) const;
    void SetColor(const std::string& n, Color c);
    Color GetColor(const std::string& n) const;
    void SetVector(const std::string& n, Vector4 v) { vectors[n] = v; }
    Vector4 GetVector(const std::string& n) const;
    void SetTexture(const std::string& n, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(const std::string& n) const;
    void SetTextureScale(const std::string& n, Vector2 scale);
    void SetTextureOffset(const std::string& n, Vector2 offset);
    Vector2 GetTextureScale(const std::string& n) const;
    Vector2 GetTextureOffset(const std::string& n) const;
    // The shader declares it, or the material holds a value of that name.
    bool HasProperty(const std::string& n) const;
    std::shared_ptr<Shader> GetShader() const;
    void SetShader(const std::shared_ptr<Shader>& s);
    // `renderQueue`, or the shader's when -1 (2000 without a shader).
    int GetRenderQueue() const;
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
