#pragma once
// A boot without servers, for tests that are about something else: the
// version check hands over at once (no version service), and the lobby
// transport answers "login" with a guest profile and "joinMatch" and
// "pollingMatch" with "END" (no battle), everything else with a refusal.
// A test that sets HttpConnection::transport itself afterwards replaces the lobby.
namespace testing_support {

void UseLocalLobby();
void ClearLocalLobby();

}  // namespace testing_support
