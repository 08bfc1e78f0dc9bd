#pragma once
// Type names of the login screens' components for scenes and templates.
namespace engine { class ComponentRegistry; }

void RegisterLoginComponents(engine::ComponentRegistry& registry);
