#pragma once
// The built-in configuration tables as the login loads them (the lobby,
// game, crew, ship and map tables, the lobby record completed), and their
// reset to empty for the next test.
namespace testing_support {

bool LoadLobbyTables();
void ResetLobbyTables();

}  // namespace testing_support
