#pragma once
// What the HUD's components share: short forms for the widget chores they
// repeat (show and hide, alpha, texts set by key or as text, sprites), the
// animation component of the authored HUD, the HUD's sounds, and the seam by
// which the HUD reaches the battle controller above it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "widgets/All.h"

namespace widgets { class InputField; }
namespace engine { class Fields; }

namespace hud {

// Show or hide (null does nothing).
void Show(engine::GameObject* go, bool on);
template <class C>
void Show(const engine::Ref<C>& c, bool on) {
    if (auto* p = c.get()) Show(&p->gameObject(), on);
}
bool Shown(const engine::GameObject* go);
// The object's own widget or panel alpha.
void SetAlpha(engine::GameObject* go, float a);
template <class C>
void SetAlpha(const engine::Ref<C>& c, float a) {
    auto* p = c.get();
    if (!p) return;
    // A widget or panel is its own alpha: no lookup on its object.
    if constexpr (std::is_base_of_v<widgets::UIRect, C>) p->SetAlpha(a);
    else SetAlpha(&p->gameObject(), a);
}
float Alpha(const engine::GameObject* go);
// A label's text by language key (translated when shown), with "{0}" arguments.
void SetKey(widgets::Label* l, const std::string& key, const std::vector<std::string>& args = {});
// A label's text shown as it stands.
void SetText(widgets::Label* l, const std::string& text);
void SetSprite(widgets::Sprite* s, const std::string& name);
// A prompt's reveal (an "ItemPrompt" with its circle, lines and frame): the
// circle shrinks in and the upright line grows, then, half a second later on
// the runner's clock, the level line shows and the frame opens.
void RevealPrompt(engine::Component& runner, engine::GameObject* item, engine::GameObject* frame);
// The descendant of that name (depth first), or null.
engine::GameObject* Child(engine::GameObject* parent, std::string_view name);
template <class C>
C* ChildComp(engine::GameObject* parent, std::string_view name) {
    auto* g = Child(parent, name);
    return g ? g->GetComponent<C>() : nullptr;
}
// The direct child of that name, or null.
engine::GameObject* DirectChild(engine::GameObject* parent, std::string_view name);
// Switched off and on again: restarts what plays on enable.
void Restart(engine::GameObject* go);
// A HUD sound effect (recorded with the view's sounds).
void PlaySE(const std::string& name, float delay = 0.0f);
// The player's total wins (the profile statistic "win"), which gate the beginner hints.
int ProfileWins();
// Text put inside the toolkit's colour markup as it stands: every code-like
// "[...]" in it is broken up so that it shows as written.
std::string EscapeMarkup(const std::string& text);
// Byte colour as the HUD tables write it.
constexpr engine::Color Rgb(int r, int g, int b, int a = 255) { return widgets::Rgba(r, g, b, a); }

}  // namespace hud

// An authored animation: it plays for `length` seconds when its object is
// switched on (or on Play), reports whether it still plays, and calls the
// cues named in the template at their times (the owner binds the names).
class HudAnimation : public engine::Component {
public:
    float length = 1.0f;
    bool playAutomatically = true;
    float speed = 1.0f;
    struct Cue {
        float time = 0.0f;
        std::string name;
    };
    std::vector<Cue> cues;
    // Named cue handlers, bound by the component that owns the show.
    std::function<void(const std::string&)> onCue;

    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    void Play();
    void Stop() { playing_ = false; }
    // Back to time 0 (the pose at once), not playing.
    void Rewind();
    void OnEnable() override;
    void Update() override;
    void Deserialize(const engine::Fields& f) override;

private:
    bool playing_ = false;
    float time_ = 0.0f;
    size_t nextCue_ = 0;
};

// The HUD's ways into the battle controller (battle/controller fills them):
// the battle's chat room, the players who left, and the live score board.
struct HudSeam {
    HudSeam() = delete;
    // Binds an input and a display to the current battle's chat room; nothing without a battle.
    static inline std::function<void(widgets::InputField*, std::function<void(uint32_t, const std::string&)>)>
        joinBattleChatRoom;
    // In-battle ids of the players who left; null without a battle.
    static inline std::function<const std::vector<uint32_t>*()> battleLeavePlayerIds;
    // The live score board shown or faded (the controller rebuilds the records).
    static inline std::function<void(bool show)> showLiveResult;
    // The final score board is up (the flow's debug automation may leave from it).
    static inline std::function<void(engine::Object* board)> scoreBoardShown;

    static void JoinBattleChatRoom(widgets::InputField* in, std::function<void(uint32_t, const std::string&)> cb) {
        if (joinBattleChatRoom) joinBattleChatRoom(in, std::move(cb));
    }
    static const std::vector<uint32_t>* BattleLeavePlayerIds() {
        return battleLeavePlayerIds ? battleLeavePlayerIds() : nullptr;
    }
};
