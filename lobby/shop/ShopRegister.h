#pragma once
// Type names of the shop's components for the lobby's templates.
namespace engine { class ComponentRegistry; }

void RegisterShopComponents(engine::ComponentRegistry& registry);
