#pragma once
// The reveal list of an opened chest: one card per part kind, then gold, then
// diamonds, each with what the player held before. Rebuilt by every reply
// that opens or sells a chest while it is merged into the profile, before the
// balances change; the chest opening plays it from the lowest rank up.
#include <cstdint>
#include <string>
#include <vector>

#include <array>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "session/records/SubRecords.h"
#include "ui/BasePop.h"
#include "widgets/Atlas.h"

struct OpenInfo {
    std::string index;  // "4" gold, "3" diamonds, else "<ship>|<part>"
    int begin = 0;      // held before the chest
    int count = 0;      // received
    int rank = 0;       // sort key: gold, diamonds, then parts by count times rarity weight
    int gold = 0;       // the part entry's gold

    OpenInfo(std::string index, int begin, int count, int gold, int shipQuality = 0);
    static constexpr int WEIGHTS[4] = {1, 8, 90, 2100};
};

// The full-screen chest opening: the chest drops in, then the cards of the
// reveal list one at a time with their counters rolling up, then the summary.
// A tap fast-forwards the running step or, once it has finished, moves on.
// Its template carries the back-key marker, which nothing answers: the key
// stops here, so no window under the opening closes unseen.
class OpenChestPop : public BasePop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopOpenChest";
    static constexpr const char* ROW_GOLD = "OutsiderPrefab/ItemOpenGG";
    static constexpr const char* ROW_PART = "OutsiderPrefab/ItemOpenGP";
    static constexpr int MODELS = 6;

    static inline std::vector<OpenInfo> openInfos;
    static inline int count = 0;  // cards of the last build; counted down while revealing
    // The total part gold of the last build is OpenChestPopMarks::outGold.
    static inline const std::array<const char*, 4> e_list = {"card_whilt", "card_blue", "card_purple", "card_orange"};

    // Rebuilds the list from the chest and the balances and fleet before the reply.
    // A part whose ship or slot is not in the ship table or the fleet is skipped.
    static void SetOpenInfo(const SpecialChest& chest, int gold, int gem, const nlohmann::ordered_json& dock);
    // The cards in reveal order, lowest rank first.
    static std::vector<OpenInfo> RevealOrder();

    // The chest model and its skin for a quality (outside 0..8 counts as 0);
    // skin -1: the model keeps its own.
    struct ModelLook {
        int model = 5;
        int skin = 4;
        bool lowerPart = false;  // "chest_down01" takes the skin too
    };
    static ModelLook LookOf(int quality);
    // The critically damped step toward target over smoothTime (never past it).
    static float SmoothStep(float current, float target, float& velocity, float smoothTime, float dt);

    engine::Ref<engine::GameObject> btnNext, spriteCount, itemGold, itemProp, itemGet, showParticle, spriteFrame;
    engine::Ref<engine::GameObject> models;  // holds the six chest models "0" .. "5"
    // The chest models by number (taken from models), their skins and the MVP
    // badge (Chinese, other languages).
    std::vector<engine::Ref<engine::GameObject>> chestModel;
    static inline const std::array<const char*, MODELS> chestTexture = {"chest_skin_0", "chest_skin_1", "chest_skin_2",
                                                                        "chest_skin_3", "chest_skin_4", "chest_skin_5"};
    static inline const std::array<const char*, 2> mvpIcons = {"mvp_icon_zh", "mvp_icon"};
    engine::Ref<engine::GameObject> chestParticle;
    int s_count = 0;
    int now = 0;
    bool stop = false;
    bool clickHappen = false;
    // Rolls the top bar's gold up by the part gold at close (set by the opener).
    std::function<void(int)> rollGold;

    template <class V> void Visit(V& v) {
        v("btnNext", btnNext); v("spriteCount", spriteCount); v("itemGold", itemGold); v("itemProp", itemProp);
        v("itemGet", itemGet); v("showParticle", showParticle); v("spriteFrame", spriteFrame); v("models", models);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    std::string GetChildPoolName() override { return "OpenChestPop"; }
    void OnDestroy() override;

    void Show(MasterControlBase* mc, int quality, int origin, int cost, int arena, bool isMvp, const std::string& holiday);
    // The tap on the whole pop-up.
    void Tap();
    // The model shown (null before Show).
    engine::GameObject* ShownModel() const { return chestParticle ? chestParticle->transform().parent() ? &chestParticle->transform().parent()->gameObject() : nullptr : nullptr; }

private:
    void DressModel(int quality, int arena, bool isMvp, const std::string& holiday);
    void Next();
    void HideCards();
    engine::Routine Drop(std::string holiday);
    engine::Routine GoldCard(OpenInfo card);
    engine::Routine PartCard(OpenInfo card, int ship, int part);
    engine::Routine Summary();
    engine::Routine Frames(int n);
    engine::Routine FrameIn();
    void CardArrives();
    std::vector<OpenInfo> order_;
};

// Shows one sprite of an atlas on a 3D model (the arena flag on a chest).
class SpriteModelSet : public engine::Component {
public:
    std::string atlas;  // the atlas's name
    std::optional<widgets::SpriteData> sd;
    std::string flag;   // the sprite shown
    template <class V> void Visit(V& v) { v("atlas", atlas); }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }

    void SetFlag(const std::string& flagName);
    // The chosen sprite's rectangle in texture coordinates: xMin, xMax, yMin, yMax.
    std::array<float, 4> BuildNewUv() const;

private:
    std::shared_ptr<widgets::Atlas> atlas_;
};

void RegisterOpenChestPop(engine::ComponentRegistry& r);

