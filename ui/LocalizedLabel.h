#pragma once
// The toolkit's label taught to show a language key (with format arguments)
// and to translate itself again when the language changes; and a mesh that
// shows one sprite of an atlas by cropping its material's texture.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TextTool.h"
#include "engine/Effects.h"
#include "engine/FieldAdaptors.h"
#include "widgets/Atlas.h"
#include "widgets/Label.h"

// The text service tells every registered label of a language change.
class LocalizedLabel : public widgets::Label, public TextLabelListener {
public:
    bool anySetText = false;
    bool mLocalization = false;
    std::string keyText;
    std::optional<std::vector<std::string>> valueObj;

    void SetText(const std::string& key);
    void SetText(const std::string& key, std::vector<std::string> args);
    template <class... A>
    void SetTextArgs(const std::string& key, const A&... args) { SetText(key, {ToText(args)...}); }
    void ChangeLanguge() override;
    // Font from the text service.
    void SetFont(engine::Component* f) override { font = f; }
    // Translate or not; joins (true) or leaves (false) the language change list.
    void SetDLabel(bool b);
    bool D_Label() const { return mLocalization; }
    void SetD_Label(bool b) { mLocalization = b; }

    void Start() override;
    void OnDestroy() override;
    template <class V> void Visit(V& v) { widgets::Label::Visit(v); v("mLocalization", mLocalization); }
    void Deserialize(const engine::Fields& f) override;

    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(const char* s) { return s ? s : ""; }
    template <class N>
    static std::string ToText(N n) requires std::is_arithmetic_v<N> { return std::to_string(n); }

private:
    bool registered_ = false;
};

// One sprite of an atlas on a 3D mesh, by texture scale and offset.
class AtlasTexture : public engine::Component {
public:
    engine::Ref<engine::Renderer> render;
    std::shared_ptr<widgets::Atlas> atlas;
    widgets::SpriteData sd;
    engine::Vector2 mainTextureScale{1, 1};
    engine::Vector2 mainTextureOffset{0, 0};

    void SetFlag(const std::string& flagName);
    template <class V> void Visit(V& v) {
        v("atlas", engine::Via<std::string>([this](const std::string& a) { atlas = widgets::Atlas::Find(a); }));
        v("render", render);
    }
    void Deserialize(const engine::Fields& f) override;
};
