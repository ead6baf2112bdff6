#pragma once
// The menu screens beyond the main menu's own: settings, shop, daily bonus, high scores, statistics and
// the offline tournament, each registered with the menu under its screen name, plus the level-up and
// sign-up popups and the house-ad view. Built inside the menu's Scene::Build.
#include "ui/popups/rewards/RewardPopupPrefabs.h"
#include "ui/settings/SettingsPrefab.h"
#include "ui/shop/DailyBonusPrefab.h"
#include "ui/shop/ShopPrefab.h"
#include "ui/stats/StatsPrefab.h"
#include "ui/tournament/TournamentPrefab.h"

struct MenuLayer;
struct MenuSceneRefs;

struct MoreMenuScreens {
  SettingsScreen Settings;
  ShopScreen Shop;
  DailyBonusScreen DailyBonus;
  HighscoresScreen Highscores;
  GameStatsScreen GameStats;
  TournamentScreen Tournament;
  RewardPopups Rewards;
  HouseAdLayer HouseAd;
};

void BuildMoreMenuScreens(platform::Scene& scene, platform::toolkit::Stage& stage, platform::toolkit::Node& screens,
                          platform::GameObject& menuObject, MenuLayer& layer, const MenuSceneRefs& refs,
                          MoreMenuScreens& more);
// Their part of the start-up sequence.
void InitMoreMenuScreens(MoreMenuScreens& more);
// The pictures they draw.
void AddMoreMenuTextures(platform::render::TextureStore& textures);
