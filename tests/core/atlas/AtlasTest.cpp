/*
 * Checks how atlas materials are copied and cached with their textures, and how texture bytes
 * reach the materials that use them. The atlas tests go from direct cache calls through page
 * switches to the loader view and the installed hooks, where an atlas asks the cache itself. They
 * share static state, so their fixture resets it on both sides of each test. The loader test works
 * on files in a temporary folder and steps the engine by hand, since a requested texture arrives
 * only in later ticks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/AtlasResource.h"
#include "ui/AtlasMaterialLoader.h"
#include "core/CoreComponents.h"
#include "core/TextureLoader.h"
#include "engine/All.h"
#include "widgets/Atlas.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/Sprite.h"

namespace fs = std::filesystem;

namespace {

// Registers the atlas under its name as well as returning it, since sprites refer to atlases by
// name. With withMaterial false the material stays null, which is the case where the cache has
// nothing to copy.
std::shared_ptr<widgets::Atlas> MakeAtlas(const std::string& name, bool withMaterial = true) {
    auto a = std::make_shared<widgets::Atlas>();
    a->name = name;
    if (withMaterial) {
        a->material = std::make_shared<engine::Material>();
        a->material->name = name + "_mat";
        a->material->shader = "Unlit/Transparent Colored";
    }
    widgets::Atlas::Register(a);
    return a;
}

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        AtlasResource::Reset();
        widgets::Atlas::ClearAll();
    }
    void TearDown() override {
        // The hooks are static and would otherwise last into the next test; the loader view test
        // counts on none being installed.
        widgets::Atlas::materialSource = nullptr;
        widgets::Atlas::materialChanged = nullptr;
        widgets::Atlas::ClearAll();
        AtlasResource::Reset();
        engine::Engine::Shutdown();
    }
};

// "Common" is not a listed name, so it gets its own material back and adds no entry. "BatUI" is
// listed and gets a copy, which is the one that carries the texture.
TEST_F(AtlasTest, ListedAtlasesGetOneCachedCopyWithTheirTextureOthersTheirOwnMaterial) {
    auto common = MakeAtlas("Common");
    auto bat = MakeAtlas("BatUI");
    EXPECT_EQ(AtlasResource::GetAtlasMaterial(nullptr), nullptr);
    EXPECT_EQ(AtlasResource::GetAtlasMaterial(common.get()), common->material);
    EXPECT_TRUE(AtlasResource::materialList().empty());

    auto m1 = AtlasResource::GetAtlasMaterial(bat.get());
    ASSERT_TRUE(m1);
    EXPECT_NE(m1, bat->material);
    EXPECT_EQ(m1->shader, bat->material->shader);
    ASSERT_TRUE(m1->mainTexture);
    EXPECT_EQ(m1->mainTexture->width, 8);
    EXPECT_FALSE(bat->material->mainTexture);  // the atlas's own material is untouched
    // A second request returns the same pointer, so the list still holds one entry.
    EXPECT_EQ(AtlasResource::GetAtlasMaterial(bat.get()), m1);
    EXPECT_EQ(AtlasResource::materialList().size(), 1u);

    auto bare = MakeAtlas("OutsideUI", false);
    // "OutsideUI" is a listed name, but without a material the result is null and no empty entry
    // is left in the list.
    EXPECT_EQ(AtlasResource::GetAtlasMaterial(bare.get()), nullptr);
    EXPECT_EQ(AtlasResource::materialList().size(), 1u);

    // Clearing takes the texture off the copy as well as dropping the entry. The test still holds
    // m1, so it can see that anyone who kept the copy loses the texture too.
    AtlasResource::ClearSelectResource("BatUI");
    EXPECT_FALSE(m1->mainTexture);
    EXPECT_TRUE(AtlasResource::materialList().empty());
    AtlasResource::ClearSelectResource("BatUI");  // nothing left: nothing happens
}

// Three copies are cached, each with a different claim: OutsideUI is shown by a live sprite,
// ShopUI is only on the keep list, and BatUI is used only under a hidden panel.
TEST_F(AtlasTest, PageSwitchesKeepWhatLivePanelsShowAndTheKeepList) {
    auto bat = MakeAtlas("BatUI");
    auto outside = MakeAtlas("OutsideUI");
    auto shop = MakeAtlas("ShopUI");
    auto mBat = AtlasResource::GetAtlasMaterial(bat.get());
    auto mOut = AtlasResource::GetAtlasMaterial(outside.get());
    auto mShop = AtlasResource::GetAtlasMaterial(shop.get());

    auto* root = engine::GameObject::Create("UI Root");
    root->AddComponent<widgets::Root>();
    auto* panel = engine::GameObject::Create("Page", &root->transform());
    panel->AddComponent<widgets::Panel>();
    auto* icon = engine::GameObject::Create("Icon", &panel->transform());
    icon->AddComponent<widgets::Sprite>()->atlasName = "OutsideUI";
    // A hidden page's sprites do not hold their atlas.
    auto* hidden = engine::GameObject::Create("Hidden", &root->transform());
    hidden->AddComponent<widgets::Panel>();
    engine::GameObject::Create("Icon", &hidden->transform())->AddComponent<widgets::Sprite>()->atlasName = "BatUI";
    // Only the panel is switched off, not the sprite's own object, so the sweep has to take
    // inactive parents into account.
    hidden->SetActive(false);

    const std::vector<std::string> keep{"ShopUI"};
    AtlasResource::UnloadUnusedResource(&keep);
    // Of the three entries, the live sprite saves one and the keep list another, which leaves two;
    // BatUI goes and its copy loses its texture.
    EXPECT_EQ(AtlasResource::materialList().size(), 2u);
    EXPECT_TRUE(AtlasResource::materialList().count("OutsideUI"));
    EXPECT_TRUE(AtlasResource::materialList().count("ShopUI"));
    EXPECT_TRUE(mOut->mainTexture);
    EXPECT_FALSE(mBat->mainTexture);

    // Unlike the sweep above, this drops everything, even OutsideUI, whose sprite is still active.
    AtlasManager::Instance().ClearAtlas();
    EXPECT_TRUE(AtlasResource::materialList().empty());
    EXPECT_FALSE(mShop->mainTexture);
    // Loaded again on the next use.
    auto again = AtlasResource::GetAtlasMaterial(outside.get());
    ASSERT_TRUE(again && again->mainTexture);
    // mOut is still held here, so the new copy cannot reuse its address and differing pointers do
    // mean a fresh copy.
    EXPECT_NE(again, mOut);
    // The fixture does not tear this singleton down, so the test that creates it has to.
    AtlasManager::DestroyInstance();
}

TEST_F(AtlasTest, TheLoaderViewDrawsWithTheCopyAndRebuildsItOnAMaterialChange) {
    auto bat = MakeAtlas("BatUI");
    AtlasMaterialLoader loader(*bat);
    // mMaterial gives the atlas's own material, while spriteMaterial gives the textured copy used
    // for drawing.
    EXPECT_EQ(loader.mMaterial(), bat->material);
    auto copy = loader.spriteMaterial();
    ASSERT_TRUE(copy && copy->mainTexture);
    EXPECT_NE(copy, bat->material);
    auto own = std::make_shared<engine::Material>();
    own->name = "changed";
    loader.SetSpriteMaterial(own);  // no hook installed: the view rebuilds the copy itself
    EXPECT_EQ(loader.mMaterial(), own);
    auto rebuilt = loader.spriteMaterial();
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->name, "changed");
    // The rebuilt copy takes its name from the new material but points to the same texture object
    // as before, so nothing is loaded again.
    EXPECT_EQ(rebuilt->mainTexture, copy->mainTexture);
    auto common = MakeAtlas("Common");  // not listed: its own material
    EXPECT_EQ(AtlasMaterialLoader(*common).spriteMaterial(), common->material);
}

TEST_F(AtlasTest, InstalledCacheServesTheWidgetAtlasesAndFollowsMaterialChanges) {
    // From here on the test asks the atlas itself, not a loader view; the installed hooks route
    // spriteMaterial and SetSpriteMaterial through the cache.
    AtlasMaterialLoader::Install();
    auto bat = MakeAtlas("BatUI");
    auto first = bat->spriteMaterial();
    ASSERT_TRUE(first && first->mainTexture);
    auto tex = first->mainTexture;

    auto replaced = std::make_shared<engine::Material>();
    replaced->name = "new";
    bat->SetSpriteMaterial(replaced);
    auto second = bat->spriteMaterial();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->name, "new");
    EXPECT_EQ(second->mainTexture, tex);  // the loaded texture carries over

    // A change of the play state starts from a fresh list and an empty cache.
    AtlasResource::isPlaying = false;
    // The flag is acted on only at the next request: that call strips the old copies of their
    // textures, builds a new one and sets isPlaying back to true, as the next two checks show.
    EXPECT_NE(bat->spriteMaterial(), second);
    EXPECT_FALSE(second->mainTexture);
    EXPECT_TRUE(AtlasResource::isPlaying);
}

class TextureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("kh_texload_" + std::to_string(::getpid()));
        fs::create_directories(dir / "TextureBytes");
        fs::create_directories(dir / "Materials");
        // 64 bytes for the record declared as 8 by 8; the loaded texture is expected to hold
        // exactly these 64.
        std::ofstream(dir / "TextureBytes" / "sea.bytes", std::ios::binary) << std::string(64, '\x7f');
        std::ofstream(dir / "Materials" / "Sea.mat") << R"({"shader": "Water"})";
        std::ofstream(dir / "Materials" / "Sky.mat") << R"({"shader": "Sky"})";
        engine::EngineSettings s;
        s.contentDir = dir;
        engine::Engine::Reset(s);
        RegisterCoreComponentTypes(engine::ComponentRegistry::Instance());
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(TextureLoaderTest, RecordsWithMaterialsLoadOnceAndAMissingFileCanBeRetried) {
    auto* g = engine::GameObject::Create("Loader");
    // Kept inactive until the fields are in, because the records are turned into entries when
    // Awake runs on activation.
    g->SetActive(false);
    auto* l = g->AddComponent<TextureLoader>();
    nlohmann::json fields = {{"textures",
                              {{{"baseMat", "Materials/Sea"}, {"texName", "sea"}, {"width", 8}, {"height", 8}, {"isMipMaps", true}},
                               {{"texName", "orphan"}, {"width", 8}, {"height", 8}},
                               {{"baseMat", "Materials/Sky"}, {"texName", "missing"}, {"width", 4}, {"height", 4}}}}};
    l->Deserialize(engine::Fields(fields, &g->transform(), "test"));
    g->SetActive(true);  // Awake registers
    // The records are used up by registration. Three go in and two entries come out: "orphan"
    // names no material, while "Sky" stays, since its missing bytes are noticed only on loading.
    EXPECT_TRUE(l->textures.empty());
    ASSERT_EQ(l->texDic().size(), 2u);  // the record without a material is left out

    // Entries are keyed by the material's name, "Sea", not by the texture name "sea".
    auto sea = l->texDic().at("Sea");
    l->LoadTexture("Sea");
    l->LoadTexture("Sea");  // while loading: nothing more
    // isLoaded is set when the load is requested, not when it finishes, so at this point it is
    // true while the material has no texture yet.
    EXPECT_TRUE(sea->isLoaded);
    EXPECT_FALSE(sea->baseMat->mainTexture);
    engine::Engine::Get().Tick(0.1);
    engine::Engine::Get().Tick(0.1);
    ASSERT_TRUE(sea->baseMat->mainTexture);
    EXPECT_EQ(sea->baseMat->textures.at("_MainTex"), sea->baseMat->mainTexture);
    EXPECT_EQ(sea->baseMat->mainTexture->data.size(), 64u);
    // Halving 8 down to 1 gives the levels 8, 4, 2 and 1, hence 4.
    EXPECT_EQ(sea->mipmapCount, 4);
    auto bound = sea->baseMat->mainTexture;
    l->LoadAllTexture();  // after loading: the sea texture stays as it is
    engine::Engine::Get().Tick(0.1);
    engine::Engine::Get().Tick(0.1);
    EXPECT_EQ(sea->baseMat->mainTexture, bound);
    auto sky = l->texDic().at("Sky");
    EXPECT_FALSE(sky->isLoaded);  // no bytes: the mark is cleared again
    EXPECT_FALSE(sky->baseMat->mainTexture);
    // An unknown name has to be ignored; with no check after it, the call passes by returning
    // normally.
    l->LoadTexture("no such material");
}

}  // namespace
