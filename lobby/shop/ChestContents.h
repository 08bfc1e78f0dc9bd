#pragma once
// What a chest holds as its pop-ups show it: the part count, the parts sure
// of each rarity and the odds of the others, scaled by the chest's multiplier
// (MVP, holiday). Writes the children of "TableDesc" under root.
namespace engine { class Transform; }

void ShowChestContents(engine::Transform* root, int quality, int arena, float multiplier);
