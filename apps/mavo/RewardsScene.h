#pragma once
// The rewards side of the main scene: the daily-bonus, shop, statistics and tournament screens and the
// level-up popup connected to the flow, the player-data master, the statistics manager and the shop and
// ad services. Called once the menu, the services and the backend are made.
struct MainScene;

namespace mavo_app {

void WireRewards(MainScene& m);

}  // namespace mavo_app
