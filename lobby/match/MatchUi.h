#pragma once
// Small view helpers the match screens share: children by path, shown or
// hidden, text by language key or as typed, sprite names, button binding.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "session/records/ReplyRecords.h"
#include "session/records/SubRecords.h"

namespace match_ui {

engine::GameObject* Child(engine::GameObject* go, std::string_view path);
void Shown(engine::GameObject* go, bool on);
// A language key, translated (a localised label keeps the key for language changes).
void Key(engine::GameObject* go, const std::string& key);
// Text as it stands: names and other players' words.
void Plain(engine::GameObject* go, const std::string& text);
// A captain's or a legion's own text, shown as written: its brackets are no colours.
void AsWritten(engine::GameObject* go, const std::string& text);
void SpriteOf(engine::GameObject* go, const std::string& name);
// A button with the click sound and the pressed sprite, firing on a release over it.
void Bind(engine::GameObject* button, std::function<void()> action);
// A dark background or similar: fires on the press.
void BindPress(engine::GameObject* area, std::function<void()> action);
engine::GameObject* Make(const char* path, engine::GameObject* parent);
// The component of a template made under the parent; the object is dropped when it has none.
template <class T>
T* MakePop(const char* path, engine::GameObject* parent) {
    engine::GameObject* go = Make(path, parent);
    T* pop = go ? go->GetComponent<T>() : nullptr;
    if (!pop && go) engine::DestroyImmediate(go);
    return pop;
}
void ClearChildren(engine::GameObject* holder);
// A room's ten slot items: the left column laid out by the grid, the right one beside it.
void RoomSlots(engine::GameObject* grid, const char* itemPath, int count);
// The chat line typed under "Input" of the button, filtered and trimmed; the field is emptied.
std::string TakeChat(engine::GameObject* chatButton);
// A notice log on the grid's recycled list: at most `limit` labels, in the font
// of `fontFrom`'s label (the chat button's caption), handed to the lines as the
// list scrolls, so every line of the log can be scrolled back to.
void NoticeLabels(engine::GameObject* grid, const std::vector<std::string>& lines, size_t limit,
                  engine::GameObject* fontFrom = nullptr);
void Layout(engine::GameObject* holder);

// --- the roads both room screens (custom and challenge) share ---

// What a batch of notices means for the own player, first match wins.
enum class Outcome { None, Battle, Leave, Changed };
using RoomIdCb = std::function<void(std::shared_ptr<RoomIdRes>)>;
// A join reply: `enter` when the own player took the room, `refused` (a re-read list) when not.
RoomIdCb JoinReply(std::function<void()> refused, std::function<void()> enter);
// A leave reply: checked out and back to the list; a refused leave keeps the room.
RoomIdCb LeftReply(std::function<void()> toList);
// A read room: true when it holds one to draw. A room the lobby no longer has
// (or no longer seats the player in) checks out and goes back to the list.
bool RoomRead(const std::shared_ptr<GetRoomRes>& res, const std::function<void()>& toList);
// The room's expiry as a countdown on the label; at the expiry the player is checked out (false).
bool CountDown(int64_t expiry, engine::GameObject* label);
// Reads the notice log from `from`. `done` runs on every end, a refused or lost
// read too (the in-flight mark); `batch` hears a good read with the log's total;
// `lost` hears a read that got no answer (not one dropped behind the same read).
void ReadNotices(int from, std::function<void()> done, std::function<void(int, std::vector<RoomNotice>)> batch,
                 std::function<void()> lost = nullptr);
// A notice read that got no answer is asked again this long after: the notice
// that raised it (a kick, the battle) comes once, and only the log still holds it.
inline constexpr float kNoticeReadAgainSeconds = 2.0f;
// The outcome's road: the battle start (the loading mask over the root) and a
// leave end the batch (false); a change asks `reread`.
bool Follow(Outcome outcome, engine::GameObject* root, const std::function<void()>& toList,
            const std::function<void()>& reread);
// Half a second after a batch, shows the newest notice line at the bottom of
// the notice list's scroll view (the grid's parent) when the lines outnumber
// what its panel shows (50 px a line), unless the player is dragging it.
engine::Routine ScrollChatToBottom(engine::Ref<engine::GameObject> grid, size_t lines);
// The batch's lines added to the log and the notice list told of them.
void AddNoticeLines(std::vector<std::string>& log, engine::GameObject* grid, const std::vector<RoomNotice>& batch,
                    std::string (*line)(const RoomNotice&, const std::string&), size_t limit,
                    engine::GameObject* fontFrom = nullptr);
// The chat input of a room's chat button sends its typed line to the own room
// when it loses the focus (the keyboard's return key, or a press elsewhere).
void BindRoomChat(engine::GameObject* chatButton);
// One slot item: a member (on the given background) or an open or closed slot.
void DrawMember(engine::GameObject* item, const RoomPlayer& p, const std::string& leader, const char* takenBg);

}  // namespace match_ui
