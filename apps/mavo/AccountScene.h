#pragma once
// The account side of the main scene: the login and player-data masters connected to the account
// screens (login, sync code, account choice, avatar, settings) and the sign-up popup, the flow's
// account references, and their start-up steps.
struct MainScene;

namespace mavo_app {

// After the backend is wired (WireBackend).
void WireAccount(MainScene& m);

}  // namespace mavo_app
