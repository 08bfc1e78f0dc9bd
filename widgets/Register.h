#pragma once
// Type names of the widget components for scenes and templates. Safe to call
// more than once.
namespace engine { class ComponentRegistry; }

namespace widgets {
void RegisterWidgetComponents(engine::ComponentRegistry& registry);
void RegisterWidgetComponents();  // the process-wide registry
}  // namespace widgets
