#pragma once
// Type names of the lobby UI framework's components (and the widget layer's)
// for scenes and templates. Safe to call more than once.
namespace engine { class ComponentRegistry; }

void RegisterShellComponents(engine::ComponentRegistry& registry);
void RegisterShellComponents();  // the process-wide registry
