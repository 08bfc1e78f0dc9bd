#pragma once
// Type names of the mail and profile screens' components for templates.
namespace engine { class ComponentRegistry; }

void RegisterPersonalComponents(engine::ComponentRegistry& registry);
