#pragma once
// The shop's reading of its table keys and offers.
#include <optional>
#include <string>

// A chest key of the shop table: "shop" + quality for the chest section,
// "chest" + quality for a chest offered as a value pack.
struct ShopChestKey {
    bool section = false;  // "shop": the chest section; else a value-pack chest
    int quality = 0;

    static std::optional<ShopChestKey> Parse(const std::string& key) {
        for (const char* prefix : {"shop", "chest"}) {
            const std::string p(prefix);
            if (key.size() <= p.size() || key.compare(0, p.size(), p) != 0) continue;
            int q = 0;
            for (size_t i = p.size(); i < key.size(); ++i) {
                if (key[i] < '0' || key[i] > '9' || q > 100) return std::nullopt;
                q = q * 10 + (key[i] - '0');
            }
            return ShopChestKey{p == "shop", q};
        }
        return std::nullopt;
    }
};
