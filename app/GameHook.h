#pragma once
namespace engine { class ComponentRegistry; }

// Every component type the game's scenes and templates name. The boot scene
// "NewLogin" names "GameMain", registered by the core flow.
void RegisterGameComponents(engine::ComponentRegistry& registry);
