// Render state kept without a GPU: shaders and materials, temporaries, blits,
// cameras' hand-set matrices and the manual render's hooks and effects.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"

namespace {

// Each test starts on a freshly reset engine and shuts it down afterwards. The exact counts of
// temporaries and blits further down rely on starting from zero.
class Render : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset({}); }
    void TearDown() override { engine::Engine::Shutdown(); }
};

TEST_F(Render, ShadersAreFoundByNameAndMaterialsAnswerForTheirProperties) {
    EXPECT_EQ(engine::Shader::Find("Nope/Missing"), nullptr);
    EXPECT_EQ(engine::Shader::Find("../secret"), nullptr);
    auto s = engine::Shader::Register("Test/Glow", {"_Glow", "_Tint"}, 2);
    EXPECT_EQ(engine::Shader::Find("Test/Glow"), s);
    // This shader is found without being registered here, so the default settings passed to Reset
    // must be enough for the engine to reach it.
    auto fromContent = engine::Shader::Find("Tarnwick/ImageEffect/TarnwickBloom");
    ASSERT_TRUE(fromContent);
    EXPECT_EQ(fromContent->passCount, 4);
    EXPECT_TRUE(fromContent->HasProperty("_Bloom"));

    engine::Material m(s);
    EXPECT_TRUE(m.HasProperty("_Glow"));     // declared by the shader
    EXPECT_FALSE(m.HasProperty("_Other"));
    m.SetFloat("_Other", 2.0f);
    EXPECT_TRUE(m.HasProperty("_Other"));    // held by the material
    // The queue reads 2000 as long as the material has none set; assigning renderQueue overrides
    // that.
    EXPECT_EQ(m.GetRenderQueue(), 2000);
    m.renderQueue = 3000;
    EXPECT_EQ(m.GetRenderQueue(), 3000);
    m.SetTextureScale("_MainTex", {0.5f, 0.25f});
    m.SetTextureOffset("_MainTex", {0.1f, 0.2f});
    // Scale and offset share one vector, stored under the texture's name plus _ST: scale in x and
    // y, offset in z and w.
    EXPECT_EQ(m.GetVector("_MainTex_ST"), (engine::Vector4{0.5f, 0.25f, 0.1f, 0.2f}));

    // A copy is its own: changing it leaves the original.
    engine::Material copy = m;
    copy.SetShader(fromContent);
    copy.SetFloat("_Other", 5.0f);
    EXPECT_EQ(m.shader, "Test/Glow");
    EXPECT_FLOAT_EQ(m.GetFloat("_Other"), 2.0f);

    // The registry is the engine's: a fresh engine starts without it.
    engine::Engine::Reset({});
    EXPECT_EQ(engine::Shader::Find("Test/Glow"), nullptr);
}

TEST_F(Render, TemporariesAreReusedByShapeAndAWrongReleaseIsRefused) {
    auto a = engine::RenderTexture::GetTemporary(240, 135);
    auto b = engine::RenderTexture::GetTemporary(240, 135);
    // Two requests of the same shape must give different textures while the first is still out, or
    // two users would draw over each other.
    EXPECT_NE(a, b);
    EXPECT_EQ(engine::RenderTexture::temporariesInUse(), 2);
    engine::RenderTexture::ReleaseTemporary(a);
    // With b still out, a is the one free texture of this shape, so it is handed out again instead
    // of a new one being made.
    EXPECT_EQ(engine::RenderTexture::GetTemporary(240, 135), a);
    auto deep = engine::RenderTexture::GetTemporary(240, 135, 16);
    EXPECT_NE(deep, a);  // another depth is another shape
    // The count is of textures created, not of requests: four requests so far, one of them served
    // by reusing a, leave three.
    EXPECT_EQ(engine::RenderTexture::temporariesMade(), 3);
    for (auto& t : {a, b, deep}) engine::RenderTexture::ReleaseTemporary(t);
    EXPECT_EQ(engine::RenderTexture::temporariesInUse(), 0);
    engine::RenderTexture::ReleaseTemporary(a);  // twice: refused, counts unchanged
    // This texture was made directly and does not come from the pool, so releasing it must not
    // push the count below zero.
    auto own = std::make_shared<engine::RenderTexture>(8, 8);
    engine::RenderTexture::ReleaseTemporary(own);
    EXPECT_EQ(engine::RenderTexture::temporariesInUse(), 0);
    // Both a and b are free here, and the one released first comes back.
    EXPECT_EQ(engine::RenderTexture::GetTemporary(240, 135), a);
}

TEST_F(Render, TheBlitLogKeepsSizesPassesAndWhatWasDrawn) {
    // Fixes the screen size, so that a blit to the screen has a known width to log.
    engine::Screen::SetResolution(800, 600);
    auto src = std::make_shared<engine::RenderTexture>(800, 600);
    src->name = "src";
    // The content string stands for the pixels. Each blit wraps its source's content as
    // shader#pass(content), so tmp becomes Test/Pass#2(picture) and the screen ends up with the
    // nested text checked at the end.
    src->content = "picture";
    engine::Material m(engine::Shader::Register("Test/Pass"));
    auto tmp = engine::RenderTexture::GetTemporary(100, 75);
    engine::Graphics::Blit(src.get(), tmp.get(), &m, 2);
    // A null destination means the screen. No pass is given, and the final text shows it recorded
    // as pass 0.
    engine::Graphics::BlitMultiTap(tmp.get(), nullptr, &m, {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}});
    const auto& log = engine::Graphics::blits();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].pass, 2);
    EXPECT_EQ(log[0].dstWidth, 100);
    EXPECT_EQ(log[1].dest, "screen");
    EXPECT_EQ(log[1].dstWidth, 800);
    EXPECT_EQ(log[1].offsets.size(), 4u);
    EXPECT_EQ(engine::Graphics::screenContent(), "Test/Pass#0(Test/Pass#2(picture))");
}

// Counts the times its object is about to be drawn, and by which camera.
class Watcher : public engine::RenderObjectListener {
public:
    int seen = 0;
    // Taken during the callback, because Camera::current() is null again once Render has returned.
    engine::Camera* by = nullptr;
    void OnWillRenderObject() override {
        ++seen;
        by = engine::Camera::current();
    }
};

TEST_F(Render, ACameraTellsOnlyTheDrawnObjectsItSeesAndKeepsHandSetMatrices) {
    auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    auto make = [](const char* name, int layer, bool renderer) {
        auto* g = engine::GameObject::Create(name);
        g->layer = layer;
        if (renderer) g->AddComponent<engine::Renderer>();
        return g->AddComponent<Watcher>();
    };
    // The other three objects each differ from this one in a single respect: the layer, the
    // missing renderer or the disabled renderer. A wrong count therefore points at one rule.
    auto* seen = make("Seen", 0, true);
    auto* masked = make("Masked", 4, true);
    auto* bare = make("Bare", 0, false);
    auto* hiddenObj = make("Hidden", 0, true);
    hiddenObj->GetComponent<engine::Renderer>()->SetEnabled(false);
    // Clears bit 4 and leaves the rest set, so layer 4 is skipped while layer 0 is still drawn.
    cam->cullingMask = ~(1 << 4);
    cam->Render();
    EXPECT_EQ(seen->seen, 1);
    EXPECT_EQ(seen->by, cam);
    EXPECT_EQ(masked->seen, 0);
    EXPECT_EQ(bare->seen, 0);
    EXPECT_EQ(hiddenObj->seen, 0);
    EXPECT_EQ(engine::Camera::current(), nullptr);
    EXPECT_EQ(engine::Graphics::screenContent(), "camera:Cam");

    // With no rotation and unit scale the translation sits in the last column, so at(0, 3) is the
    // x of 1.
    engine::Matrix4x4 m = engine::Matrix4x4::TRS({1, 2, 3}, engine::Quaternion::identity(), {1, 1, 1});
    cam->SetWorldToCameraMatrix(m);
    // The move must not disturb the hand-set matrix. It also gives the reset something to show: a
    // matrix rebuilt from a camera at x = 50 cannot have 1 in that cell.
    cam->transform().SetPosition({50, 0, 0});
    EXPECT_EQ(cam->worldToCameraMatrix().at(0, 3), 1.0f);
    cam->ResetWorldToCameraMatrix();
    EXPECT_NE(cam->worldToCameraMatrix().at(0, 3), 1.0f);
}

TEST_F(Render, AMeshFilterCopiesItsMeshOnceForItsOwnUse) {
    auto* mf = engine::GameObject::Create("M")->AddComponent<engine::MeshFilter>();
    auto shared = std::make_shared<engine::Mesh>();
    shared->vertices.resize(3);
    mf->sharedMesh = shared;
    // The first call clones the shared mesh and keeps the clone, so changes made through it do not
    // reach others that use the original. Later calls return that same clone.
    auto own = mf->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(mf->mesh(), own);
    // The clone also takes the place of sharedMesh, so code that needs the original must take it
    // before calling mesh().
    EXPECT_EQ(mf->sharedMesh, own);
    EXPECT_EQ(own->vertexCount(), 3);
}

}  // namespace
