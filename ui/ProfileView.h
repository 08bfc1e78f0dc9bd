#pragma once
// The player's profile as the UI kit's display helpers read it: the UI kit
// sits below the lobby services, so the lobby fills these hooks from the
// logged-in profile. Empty: no ship, arena 0, no deck names, no quests.
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One ship of the player's fleet: 0 = not built, else its level; parts held
// and whether each slot was enhanced at this level, per part slot.
struct HeldShip {
    int level = 0;
    std::vector<int> modules;
    std::vector<bool> active;
};

struct ProfileView {
    ProfileView() = delete;
    static inline std::function<std::optional<HeldShip>(int ship)> ship;
    static inline std::function<int()> arena;
    static inline std::function<std::string(int deck)> deckName;
    // The quest table rows (tid) of the player's current ship quests.
    static inline std::function<std::vector<int>()> questTids;

    static std::optional<HeldShip> Ship(int s) { return ship ? ship(s) : std::nullopt; }
    static int Arena() { return arena ? arena() : 0; }
    static std::string DeckName(int deck) { return deckName ? deckName(deck) : std::string(); }
    static std::vector<int> QuestTids() { return questTids ? questTids() : std::vector<int>{}; }
};
