#pragma once
// Type names of the legion screens' components for scenes and templates.
namespace engine { class ComponentRegistry; }

void RegisterLegionComponents(engine::ComponentRegistry& registry);
