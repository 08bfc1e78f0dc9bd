#pragma once
// Type names of the lobby root's components for the lobby scene and the page
// templates, and the profile view the UI kit's display helpers read.
namespace engine { class ComponentRegistry; }

void RegisterLobbyRootComponents(engine::ComponentRegistry& registry);
// Points ProfileView at the logged-in player (PlayerSession).
void InstallProfileView();
