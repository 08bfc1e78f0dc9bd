/*
 * Keeps all render state in one struct reached through RS(), and stands in for drawing by writing
 * strings into it. A blit goes through Record, which composes a text from the source's content and
 * the material, stores it in the destination or the screen, and appends a log entry. Materials
 * hold a shader's name, not the shader, so each lookup goes through the registry and then the
 * content files. Camera::Render ties the parts together: it marks itself current, tells the
 * listeners, then runs the image effects over pooled textures, which must go back through
 * ReleaseTemporary before they can be reused.
 */
#include "engine/Render.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/EngineState.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// The pool shares ownership, so a released texture stays alive for the next request. The flag
// alone decides whether an entry is free; the pointer's use count plays no part.
struct PoolEntry {
    std::shared_ptr<RenderTexture> tex;
    bool inUse = false;
};

struct RenderState {
    std::map<std::string, std::shared_ptr<Shader>> shaders;
    std::map<std::string, std::shared_ptr<Texture>> globalTextures;
    std::map<std::string, float> globalFloats;
    std::map<std::string, Vector4> globalVectors;
    std::set<std::string> keywords;
    std::vector<PoolEntry> pool;
    // Counts creations, not reuses. It also numbers the names of new temporaries, so lowering it
    // while the pool still holds textures would give two of them the same number.
    int temporariesMade = 0;
    std::vector<BlitRecord> blits;
    std::string screenContent;
    SystemInfo::Caps caps;
    int qualityLevel = 3;
    int pixelLights = 4;
    std::shared_ptr<Material> skybox;
    Color fog{0.5f, 0.5f, 0.5f, 1};
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    bool invertCulling = false;
    // Not owned. Null except while a Camera::Render is running, which puts the former value back
    // when it ends.
    Camera* current = nullptr;
};

// Creates the state on first use, so emptying the slot in the engine state brings every setting
// here back to its default. The slot cannot name this private struct, hence the cast; nothing of
// another type may be stored there.
RenderState& RS() {
    auto& p = St().render;
    if (!p) p = std::make_shared<RenderState>();
    return *static_cast<RenderState*>(p.get());
}

// A log keeps the last blits only, so a long run does not grow without end.
constexpr std::size_t kBlitLogLimit = 4096;

// Returns null when there is no file or it holds no JSON object. Parsing runs with exceptions off,
// so malformed text comes back as a discarded value and fails the same object test.
std::shared_ptr<Shader> ShaderFromContent(const std::string& name) {
    const std::string path = "shaders/" + name;
    if (!Resources::IsSafePath(path) || !Resources::Exists(path)) return nullptr;
    auto j = nlohmann::json::parse(Resources::LoadText(path), nullptr, false);
    if (!j.is_object()) {
        LogWarning("shader '" + name + "': the content file is not a JSON object");
        return nullptr;
    }
    auto s = std::make_shared<Shader>();
    s->name = name;
    // A value of the wrong type throws and ends the reading, but the shader is still returned with
    // what was read before. With "renderQueue": "high", isSupported is kept, while renderQueue
    // stays 2000, passCount 1 and the properties empty.
    try {
        s->isSupported = j.value("supported", true);
        s->renderQueue = j.value("renderQueue", 2000);
        s->passCount = j.value("passCount", 1);
        if (auto it = j.find("properties"); it != j.end() && it->is_array())
            for (const auto& p : *it)
                if (p.is_string()) s->properties.push_back(p.get<std::string>());
    } catch (const std::exception& e) {
        LogWarning("shader '" + name + "': " + e.what());
    }
    return s;
}

std::string NameOf(const Texture* t) {
    if (!t) return "screen";
    return t->name.empty() ? std::string("texture") : t->name;
}

// A render texture answers with what was last drawn into it, so chained blits nest their texts. A
// plain texture has no such history and answers with its name; null stands for the screen.
std::string ContentOf(const Texture* t) {
    if (!t) return RS().screenContent;
    if (auto* rt = dynamic_cast<const RenderTexture*>(t)) return rt->content;
    return NameOf(t);
}

// All blits end here. A null source or destination means the screen, for the name and the size as
// well as for the content.
void Record(const Texture* source, RenderTexture* dest, const Material* mat, int pass, std::vector<Vector2> offsets) {
    auto& s = RS();
    BlitRecord r;
    r.source = NameOf(source);
    r.dest = NameOf(dest);
    r.srcWidth = source ? source->width : Screen::width();
    r.srcHeight = source ? source->height : Screen::height();
    r.dstWidth = dest ? dest->width : Screen::width();
    r.dstHeight = dest ? dest->height : Screen::height();
    r.shader = mat ? mat->shader : std::string();
    r.pass = pass;
    r.offsets = std::move(offsets);
    // The text is composed before the destination is written, so a blit from a texture into itself
    // still sees the old content. Pass 0 of shader "Blur" over "camera:Main" gives
    // "Blur#0(camera:Main)"; without a material the source's text is copied unchanged.
    std::string drawn = ContentOf(source);
    if (mat) drawn = r.shader + "#" + std::to_string(pass) + "(" + drawn + ")";
    if (dest) dest->content = std::move(drawn);
    else s.screenContent = std::move(drawn);
    // Drops the older half at once, so the costly shift of the vector happens once per 2048 blits
    // and not on each one. At 4096 records the first 2048 go, and the push leaves 2049. Indices
    // into the log are therefore not stable.
    if (s.blits.size() >= kBlitLogLimit) s.blits.erase(s.blits.begin(), s.blits.begin() + kBlitLogLimit / 2);
    s.blits.push_back(std::move(r));
}

// Walks the tree depth first, parents before children. An inactive object cuts off its whole
// subtree, but one that the mask or its renderer excludes still has its children visited.
void CollectListeners(GameObject* g, int mask, std::vector<Ref<RenderObjectListener>>& out) {
    if (!g->activeInHierarchy()) return;
    // Layers wrap to 0..31 to keep the shift in range: layer 33 tests bit 1.
    if (mask & (1 << (g->layer & 31))) {
        auto* r = g->GetComponent<Renderer>();
        if (r && r->enabled() && r->visible)
            for (auto* l : g->GetComponents<RenderObjectListener>())
                if (l->isActiveAndEnabled()) out.emplace_back(l);
    }
    for (auto& ch : g->children()) CollectListeners(ch.get(), mask, out);
}

}  // namespace

// --- shaders and materials -----------------------------------------------------------------

bool Shader::HasProperty(const std::string& n) const {
    return std::find(properties.begin(), properties.end(), n) != properties.end();
}

// The registry wins over the content. A shader read from content is registered, so later calls
// share that object; a miss is not remembered, so a file added afterwards is found.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& s = RS();
    if (auto it = s.shaders.find(name); it != s.shaders.end()) return it->second;
    auto sh = ShaderFromContent(name);
    if (sh) s.shaders[name] = sh;
    return sh;
}

std::shared_ptr<Shader> Shader::Register(const std::string& name, std::vector<std::string> properties, int passCount) {
    auto s = std::make_shared<Shader>();
    s->name = name;
    s->properties = std::move(properties);
    s->passCount = passCount;
    Add(s);
    return s;
}

// Null and unnamed shaders are ignored. Replacing an entry also reaches existing materials, since
// they look their shader up by name.
void Shader::Add(const std::shared_ptr<Shader>& shader) {
    if (!shader || shader->name.empty()) return;
    RS().shaders[shader->name] = shader;
}

// Only the registry entry goes. If the content has a shader of this name, the next Find loads it
// anew.
void Shader::Remove(const std::string& name) { RS().shaders.erase(name); }

void Shader::SetGlobalTexture(const std::string& n, std::shared_ptr<Texture> t) { RS().globalTextures[n] = std::move(t); }
// Null means either unset or set to null. The float and vector getters likewise answer zero or a
// default vector for unknown names, without adding an entry.
std::shared_ptr<Texture> Shader::GetGlobalTexture(const std::string& n) {
    auto& m = RS().globalTextures;
    auto it = m.find(n);
    return it == m.end() ? nullptr : it->second;
}
void Shader::SetGlobalFloat(const std::string& n, float v) { RS().globalFloats[n] = v; }
float Shader::GetGlobalFloat(const std::string& n) {
    auto& m = RS().globalFloats;
    auto it = m.find(n);
    return it == m.end() ? 0.0f : it->second;
}
void Shader::SetGlobalVector(const std::string& n, Vector4 v) { RS().globalVectors[n] = v; }
Vector4 Shader::GetGlobalVector(const std::string& n) {
    auto& m = RS().globalVectors;
    auto it = m.find(n);
    return it == m.end() ? Vector4{} : it->second;
}
void Shader::EnableKeyword(const std::string& k) { RS().keywords.insert(k); }
void Shader::DisableKeyword(const std::string& k) { RS().keywords.erase(k); }
bool Shader::IsKeywordEnabled(const std::string& k) { return RS().keywords.count(k) != 0; }

// Takes the shader's name for both the reference and the material's own name; with a null shader
// both keep their defaults.
Material::Material(const std::shared_ptr<Shader>& s) {
    if (s) {
        shader = s->name;
        name = s->name;
    }
}

float Material::GetFloat(const std::string& n) const {
    auto it = floats.find(n);
    return it == floats.end() ? 0.0f : it->second;
}

// "_Color" lives in its own field, not in the map. Setter and getter must make the same exception,
// as the texture pair does for "_MainTex", or a value would be written to one place and read from
// the other.
void Material::SetColor(const std::string& n, Color c) {
    if (n == "_Color") color = c;
    else colors[n] = c;
}

Color Material::GetColor(const std::string& n) const {
    if (n == "_Color") return color;
    auto it = colors.find(n);
    return it == colors.end() ? Color{0, 0, 0, 0} : it->second;
}

Vector4 Material::GetVector(const std::string& n) const {
    auto it = vectors.find(n);
    return it == vectors.end() ? Vector4{} : it->second;
}

void Material::SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
    if (n == "_MainTex") mainTexture = std::move(t);
    else textures[n] = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
    if (n == "_MainTex") return mainTexture;
    auto it = textures.find(n);
    return it == textures.end() ? nullptr : it->second;
}

namespace {
// The texture's scale and offset vector, made as the identity when unset.
Vector4& TextureST(std::map<std::string, Vector4>& vectors, const std::string& n) {
    // An existing entry is kept, so scale and offset can be set in either order. Setting the scale
    // of "_MainTex" to (2, 2) first makes (1, 1, 0, 0), then (2, 2, 0, 0); a later offset changes
    // the last two numbers only. References into a std::map stay valid across inserts.
    return vectors.try_emplace(n + "_ST", Vector4{1, 1, 0, 0}).first->second;
}
}  // namespace

void Material::SetTextureScale(const std::string& n, Vector2 scale) {
    Vector4& st = TextureST(vectors, n);
    st.x = scale.x;
    st.y = scale.y;
}

void Material::SetTextureOffset(const std::string& n, Vector2 offset) {
    Vector4& st = TextureST(vectors, n);
    st.z = offset.x;
    st.w = offset.y;
}

// Reads without creating the vector, so asking for a scale does not make HasProperty true for the
// "_ST" name.
Vector2 Material::GetTextureScale(const std::string& n) const {
    auto it = vectors.find(n + "_ST");
    return it == vectors.end() ? Vector2{1, 1} : Vector2{it->second.x, it->second.y};
}

Vector2 Material::GetTextureOffset(const std::string& n) const {
    auto it = vectors.find(n + "_ST");
    return it == vectors.end() ? Vector2{0, 0} : Vector2{it->second.z, it->second.w};
}

// Values set on the material count even if the shader does not declare them. "_Color" is always
// present because it is a field; the shader is looked up last, as that may read a file.
bool Material::HasProperty(const std::string& n) const {
    if (floats.count(n) || textures.count(n) || colors.count(n) || vectors.count(n)) return true;
    if (n == "_Color" || (n == "_MainTex" && mainTexture)) return true;
    auto s = GetShader();
    return s && s->HasProperty(n);
}

std::shared_ptr<Shader> Material::GetShader() const { return Shader::Find(shader); }

// Stores the name without registering the shader. One that is neither registered nor in the
// content is not found by GetShader afterwards.
void Material::SetShader(const std::shared_ptr<Shader>& s) { shader = s ? s->name : std::string(); }

// A value of zero or more on the material overrides the shader's queue; a negative one defers to
// it, and to 2000 when no shader is found.
int Material::GetRenderQueue() const {
    if (renderQueue >= 0) return renderQueue;
    auto s = GetShader();
    return s ? s->renderQueue : 2000;
}

// --- render textures and blits ---------------------------------------------------------------

RenderTexture::RenderTexture(int w, int h, int depthBits, RenderTextureFormat f) : depth(depthBits), format(f) {
    width = w;
    height = h;
}

// Size, depth and format must all match exactly; nothing larger is handed out instead. Reuse
// clears the content and resets the filter, so the former user's picture does not show through,
// but the name stays the one given at creation, such as "TempBuffer 1 256x128".
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int depthBits, RenderTextureFormat f) {
    auto& s = RS();
    for (auto& e : s.pool)
        if (!e.inUse && e.tex->width == w && e.tex->height == h && e.tex->depth == depthBits && e.tex->format == f) {
            e.inUse = true;
            e.tex->filterMode = FilterMode::Point;
            e.tex->content.clear();
            return e.tex;
        }
    auto t = std::make_shared<RenderTexture>(w, h, depthBits, f);
    t->name = "TempBuffer " + std::to_string(++s.temporariesMade) + " " + std::to_string(w) + "x" + std::to_string(h);
    s.pool.push_back({t, true});
    return t;
}

// Finds the entry by pointer, not by name or size. Null is ignored; a second release or a foreign
// texture only logs a warning. After release the caller's pointer still works, but the next
// GetTemporary may give the same texture to someone else.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& t) {
    if (!t) return;
    for (auto& e : RS().pool)
        if (e.tex == t) {
            if (!e.inUse) LogWarning("render texture '" + t->name + "' released twice");
            e.inUse = false;
            return;
        }
    LogWarning("render texture '" + t->name + "' is no temporary; not released");
}

int RenderTexture::temporariesInUse() {
    int n = 0;
    for (const auto& e : RS().pool) n += e.inUse ? 1 : 0;
    return n;
}

int RenderTexture::temporariesMade() { return RS().temporariesMade; }

void Graphics::Blit(const Texture* source, RenderTexture* dest) { Record(source, dest, nullptr, -1, {}); }

void Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* mat, int pass) {
    Record(source, dest, mat, pass, {});
}

void Graphics::BlitMultiTap(const Texture* source, RenderTexture* dest, const Material* mat,
                            std::vector<Vector2> offsets) {
    // Uses pass 0, where a plain Blit with a material defaults to -1.
    Record(source, dest, mat, 0, std::move(offsets));
}

const std::vector<BlitRecord>& Graphics::blits() { return RS().blits; }
void Graphics::ClearBlits() { RS().blits.clear(); }
const std::string& Graphics::screenContent() { return RS().screenContent; }

// --- device, quality, settings ---------------------------------------------------------------

SystemInfo::Caps& SystemInfo::caps() { return RS().caps; }

// Without render textures no format is supported. Of the formats, only RGB565 has a switch of its
// own; the others follow the general one.
bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat f) {
    const auto& c = caps();
    if (!c.renderTextures) return false;
    return f != RenderTextureFormat::RGB565 || c.rgb565;
}

int QualitySettings::GetQualityLevel() { return RS().qualityLevel; }
void QualitySettings::SetQualityLevel(int level) { RS().qualityLevel = level; }
int QualitySettings::pixelLightCount() { return RS().pixelLights; }
void QualitySettings::SetPixelLightCount(int n) { RS().pixelLights = n; }

std::shared_ptr<Material> RenderSettings::skybox() { return RS().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> m) { RS().skybox = std::move(m); }
Color RenderSettings::fogColor() { return RS().fog; }
void RenderSettings::SetFogColor(Color c) { RS().fog = c; }
Color RenderSettings::ambientLight() { return RS().ambient; }
void RenderSettings::SetAmbientLight(Color c) { RS().ambient = c; }

bool GL::invertCulling() { return RS().invertCulling; }
void GL::SetInvertCulling(bool on) { RS().invertCulling = on; }

// --- components --------------------------------------------------------------------------------

void Light::Deserialize(const engine::Fields& f) { f.Read(*this); }

// A texture set before Awake is kept.
void ReflectionProbe::Awake() {
    if (!texture) {
        texture = std::make_shared<Texture>();
        texture->name = gameObject().name + " probe";
    }
}

// The flag is set on the first call even when there was no shared mesh; an empty one is made then,
// named "mesh Instance". The copy starts with colorWrites at 0, so the count covers writes to the
// instance and not those to the asset.
std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!instanced_) {
        instanced_ = true;
        auto own = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        own->name = (sharedMesh ? sharedMesh->name : std::string("mesh")) + " Instance";
        own->colorWrites = 0;
        sharedMesh = own;
    }
    return sharedMesh;
}

void MeshFilter::Deserialize(const Fields& f) {
    // Cleared first, so a count from an earlier read does not linger when the field is absent. A
    // count outside 1 to 1048576 leaves sharedMesh as it was.
    vertexCount_ = 0;
    f.Read(*this);
    if (vertexCount_ <= 0 || vertexCount_ > 1 << 20) return;
    sharedMesh = std::make_shared<Mesh>();
    sharedMesh->name = f.source();
    sharedMesh->vertices.resize(static_cast<std::size_t>(vertexCount_));
}

// --- manual rendering ------------------------------------------------------------------------

Camera* Camera::current() { return RS().current; }

// Listeners run before the picture is made, effects after it. The lastRender snapshot is taken
// before either, so changes they make to the camera do not show in it.
void Camera::Render() {
    auto& s = RS();
    Camera* previous = s.current;
    s.current = this;
    // Restores the outer camera on every way out, including the early return and an exception. A
    // listener may itself render another camera, and current() must name this one again
    // afterwards.
    struct Restore {
        RenderState& s;
        Camera* previous;
        ~Restore() { s.current = previous; }
    } restore{s, previous};

    ++renderCount;
    lastRender.cullingMask = cullingMask;
    lastRender.invertCulling = s.invertCulling;
    lastRender.position = transform().position();
    lastRender.worldToCamera = worldToCameraMatrix();
    lastRender.projection = projectionMatrix();
    lastRender.target = targetTexture;

    // Listeners are gathered first: one may create objects (a reflection camera).
    std::vector<Ref<RenderObjectListener>> listeners;
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        for (GameObject* r : SceneManager::GetSceneAt(i)->GetRootGameObjects()) CollectListeners(r, cullingMask, listeners);
    // The objects under keep are gathered separately, after those of the listed scenes.
    for (auto& r : St().keep->GetRootGameObjects()) CollectListeners(r, cullingMask, listeners);
    // Each listener is checked again just before its call, since an earlier one may have destroyed
    // or disabled it.
    for (const auto& l : listeners)
        if (auto* p = l.get(); p && p->isActiveAndEnabled()) St().Guard(p, "OnWillRenderObject", [p] { p->OnWillRenderObject(); });

    std::vector<Ref<ImageEffect>> effects;
    for (auto* e : gameObject().GetComponents<ImageEffect>())
        if (e->isActiveAndEnabled()) effects.emplace_back(e);
    const std::string picture = "camera:" + gameObject().name;
    // Without effects the picture goes straight to the target and no temporary is taken.
    if (effects.empty()) {
        if (targetTexture) targetTexture->content = picture;
        else s.screenContent = picture;
        return;
    }
    const int w = targetTexture ? targetTexture->width : pixelWidth();
    const int h = targetTexture ? targetTexture->height : pixelHeight();
    auto src = RenderTexture::GetTemporary(w, h, 24);
    src->content = picture;
    // Each effect reads src and writes dst; the last writes to the camera's target, or to the
    // screen through null. The new dst is taken before src is released, so they are never the same
    // texture. From an empty pool, four effects use T1 to T2, T2 to T3, T3 to T2, then T2 to the
    // target: T1 is not reused because its depth is 24, not 0.
    for (std::size_t i = 0; i < effects.size(); ++i) {
        auto* e = effects[i].get();
        const bool last = i + 1 == effects.size();
        std::shared_ptr<RenderTexture> dst = last ? nullptr : RenderTexture::GetTemporary(w, h, 0);
        RenderTexture* out = last ? targetTexture.get() : dst.get();
        if (e) St().Guard(e, "OnRenderImage", [&] { e->OnRenderImage(src.get(), out); });
        if (!last) {
            RenderTexture::ReleaseTemporary(src);
            src = dst;
        }
    }
    // The loop leaves the last effect's source in use; this hands it back, so a completed render
    // keeps no temporaries.
    RenderTexture::ReleaseTemporary(src);
}

// The two hook classes are left out, being abstract: only classes derived from them can be
// created.
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Add<Light>("Light");
    registry.Add<ReflectionProbe>("ReflectionProbe");
    registry.Add<MeshFilter>("MeshFilter");
    registry.Add<Skybox>("Skybox");
    registry.Add<FlareLayer>("FlareLayer");
}

}  // namespace engine
