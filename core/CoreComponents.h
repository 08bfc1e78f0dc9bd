#pragma once
// Registration of the core's small component types for scenes and templates.
namespace engine { class ComponentRegistry; }

// "DoNotDis", "UnloadBg", "RotKeep", "PrefabManager", "ConfigData", "CreateBundle",
// "LoadingTools", "LoadingUI", "AudioManager", "TextureLoader". The engine's own types are registered by the engine.
void RegisterCoreComponentTypes(engine::ComponentRegistry& registry);
