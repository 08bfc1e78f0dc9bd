#pragma once
// Preloader of large material textures kept as raw compressed image files in
// the package ("TextureBytes/<name>.bytes"), bound to their materials on
// demand. Only authored content uses it: the component registers its records
// when a scene or template holding it is made.
//
// Template fields: "textures": [{"baseMat": material path, "texName", "width",
// "height", "isMipMaps", "aniso"}].
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Routine.h"

struct TexturePreLoad {
    std::shared_ptr<engine::Material> baseMat;
    std::string texName;
    int width = 0;
    int height = 0;
    bool isMipMaps = false;
    int aniso = 1;
    template <class V> void Visit(V& v) {
        v("baseMat", baseMat); v("texName", texName); v("width", width); v("height", height); v("isMipMaps", isMipMaps);
        v("aniso", aniso);
    }
    bool isLoaded = false;
    // What the last load made of the file (state only; nothing is drawn).
    std::string format;
    int mipmapCount = 0;
};

class TextureLoader : public engine::Component {
public:
    static constexpr const char* PREFAB = "JD-Prefabs/TextureLoader";
    static constexpr const char* loadPath = "TextureBytes/";

    std::vector<std::shared_ptr<TexturePreLoad>> textures;

    // Material name to record; made on first use.
    std::map<std::string, std::shared_ptr<TexturePreLoad>>& texDic() { return _texDic; }

    template <class V> void Visit(V& v) { v("textures", textures); }

    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    // Registers every record that has a material, then empties `textures`.
    void Init();
    void LoadTexture(const std::string& materialName);
    void LoadAllTexture();

private:
    engine::Routine Load(std::shared_ptr<TexturePreLoad> record);
    std::map<std::string, std::shared_ptr<TexturePreLoad>> _texDic;
};

class TextureManager : public Singleton<TextureManager> {
public:
    engine::Ref<TextureLoader> tl;
    void Init();
    void LoadAllTexture();
};
