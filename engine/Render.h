#pragma once
// Render state without a GPU: shaders found by name, render textures and the
// pool of temporaries, blits kept as a log, device capabilities, global
// shader state, quality, render settings, lights, reflection probes, meshes,
// and the render hooks a camera's manual Render calls. Nothing is drawn; a
// render texture keeps a line saying what was last drawn into it.
//
//   auto tmp = engine::RenderTexture::GetTemporary(w / 8, h / 8);
//   engine::Graphics::Blit(src, tmp.get(), mat.get(), 0);
//   engine::RenderTexture::ReleaseTemporary(tmp);
//
// The state belongs to the engine instance (Engine::Reset starts it afresh).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Math.h"
#include "engine/Resources.h"

namespace engine {

class ComponentRegistry;

// A shader as the content declares it. Find looks in the registry the scene
// or the content fills, then in content/shaders/<name>.json ({"properties":
// [...], "passCount": n, "renderQueue": q, "supported": b}); null when neither has it.
class Shader {
public:
    std::string name;
    bool isSupported = true;
    int renderQueue = 2000;
    int passCount = 1;
    std::vector<std::string> properties;
    bool HasProperty(const std::string& n) const;

    static std::shared_ptr<Shader> Find(const std::string& name);
    // Adds (or replaces) a shader of the registry.
    static std::shared_ptr<Shader> Register(const std::string& name, std::vector<std::string> properties = {},
                                            int passCount = 1);
    static void Add(const std::shared_ptr<Shader>& shader);
    static void Remove(const std::string& name);

    // Global shader state.
    static void SetGlobalTexture(const std::string& n, std::shared_ptr<Texture> t);
    static std::shared_ptr<Texture> GetGlobalTexture(const std::string& n);
    static void SetGlobalFloat(const std::string& n, float v);
    static float GetGlobalFloat(const std::string& n);
    static void SetGlobalVector(const std::string& n, Vector4 v);
    static Vector4 GetGlobalVector(const std::string& n);
    static void EnableKeyword(const std::string& k);
    static void DisableKeyword(const std::string& k);
    static bool IsKeywordEnabled(const std::string& k);
};

enum class RenderTextureFormat { Default, ARGB32, RGB565, ARGBHalf, Depth };
enum class FilterMode { Point, Bilinear, Trilinear };

class RenderTexture : public Texture {
public:
    RenderTexture(int w, int h, int depthBits = 0, RenderTextureFormat f = RenderTextureFormat::Default);
    int depth = 0;  // bits of the depth buffer
    RenderTextureFormat format = RenderTextureFormat::Default;
    FilterMode filterMode = FilterMode::Point;
    bool isPowerOfTwo = false;
    bool hidden = false;  // made at run time, never saved
    // What was drawn into it last (a copy keeps the source's line).
    std::string content;

    // From the engine's pool: a free one of the same size, depth and format, or a new one.
    static std::shared_ptr<RenderTexture> GetTemporary(int w, int h, int depthBits = 0,
                                                       RenderTextureFormat f = RenderTextureFormat::Default);
    // Back to the pool; one that is not a temporary in use is refused (logged).
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& t);
    static int temporariesInUse();
    static int temporariesMade();  // pooled textures created so far
};

// One blit of the log.
struct BlitRecord {
    std::string source, dest;  // texture names; "screen" for the frame buffer
    int srcWidth = 0, srcHeight = 0, dstWidth = 0, dstHeight = 0;
    std::string shader;        // empty for a plain copy
    int pass = -1;             // -1: every pass (or a plain copy)
    std::vector<Vector2> offsets;  // texel offsets of a four-tap blit
};

class Graphics {
public:
    Graphics() = delete;
    // A null destination is the screen. Without a material: a plain copy.
    static void Blit(const Texture* source, RenderTexture* dest);
    static void Blit(const Texture* source, RenderTexture* dest, const Material* mat, int pass = -1);
    // Draws the source through the material with four texture-coordinate
    // sets, each shifted by one of the offsets.
    static void BlitMultiTap(const Texture* source, RenderTexture* dest, const Material* mat,
                             std::vector<Vector2> offsets);
    static const std::vector<BlitRecord>& blits();
    static void ClearBlits();
    // What the screen shows last.
    static const std::string& screenContent();
};

enum class RuntimePlatform { Desktop, Android, IPhone };

// What the device can do: settings a host or a test sets.
class SystemInfo {
public:
    SystemInfo() = delete;
    struct Caps {
        bool imageEffects = true;
        bool renderTextures = true;
        bool rgb565 = true;
        RuntimePlatform platform = RuntimePlatform::Desktop;
    };
    static Caps& caps();
    static bool supportsImageEffects() { return caps().imageEffects; }
    static bool supportsRenderTextures() { return caps().renderTextures; }
    static bool SupportsRenderTextureFormat(RenderTextureFormat f);
    static RuntimePlatform platform() { return caps().platform; }
};

class QualitySettings {
public:
    QualitySettings() = delete;
    static int GetQualityLevel();  // 3 until set
    static void SetQualityLevel(int level);
    static int pixelLightCount();  // 4 until set
    static void SetPixelLightCount(int n);
};

class RenderSettings {
public:
    RenderSettings() = delete;
    static std::shared_ptr<Material> skybox();
    static void SetSkybox(std::shared_ptr<Material> m);
    static Color fogColor();
    static void SetFogColor(Color c);
    static Color ambientLight();
    static void SetAmbientLight(Color c);
};

class GL {
public:
    GL() = delete;
    static bool invertCulling();
    static void SetInvertCulling(bool on);
};

// --- components -----------------------------------------------------------------------

enum class LightType { Spot, Directional, Point };
constexpr std::array<std::string_view, 3> FieldNames(LightType) { return {"Spot", "Directional", "Point"}; }

// Its direction is its transform's forward.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    template <class V> void Visit(V& v) { v("intensity", intensity); v("color", color); v("type", type); }
    void Deserialize(const engine::Fields& f) override;
};

class ReflectionProbe : public Component {
public:
    std::shared_ptr<Texture> texture;  // the probe's cube; made at Awake when none is set
    int renderCount = 0;
    int RenderProbe() { return ++renderCount; }
    void Awake() override;
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;  // per vertex, or empty
    std::vector<int> triangles;
    bool dynamic = false;  // rebuilt often, kept out of saved scenes
    int colorWrites = 0;        // SetColors calls
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    void SetColors(std::vector<Color> c) {
        colors = std::move(c);
        ++colorWrites;
    }
};

// sharedMesh is the asset; mesh() makes the object's own copy on first use
// (afterwards both are that copy).
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::shared_ptr<Mesh> mesh();
    bool hasInstance() const { return instanced_; }
    // "vertexCount": a mesh of that many vertices (1 .. 2^20).
    template <class V> void Visit(V& v) { v("vertexCount", vertexCount_); }
    void Deserialize(const Fields& f) override;

private:
    bool instanced_ = false;
    int vertexCount_ = 0;
};

class Skybox : public Component {
public:
    std::shared_ptr<Material> material;
};

class FlareLayer : public Component {};

// Told when its object (with an enabled renderer) is about to be drawn by
// Camera::current(), from Camera::Render.
class RenderObjectListener : public Component {
public:
    virtual void OnWillRenderObject() = 0;
};

// Post-processes the picture of the camera on its object, in component order;
// a null destination is the screen.
class ImageEffect : public Component {
public:
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
