#include "ui/stats/GameStatsView.h"

#include "core/InvariantFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"

void GameStatsView::Init(std::int32_t /*gameHistoryEntries*/) { SetLoading(true); }

void GameStatsView::SetLoading(bool isLoading) {
  if (LoadingContainer) LoadingContainer->SetActive(isLoading);
  if (FinishedLoadingContainer) FinishedLoadingContainer->SetActive(!isLoading);
}

void GameStatsView::GotPlayerStats(const UserGameStats& stats) {
  _stats = stats;
  SetLoading(false);
  FillGameStats();
}

void MavoGameStatsView::FillGameStats() {
  const std::array<GameStatsCollection, 3> collections{_stats.AllGameStats(), _stats.MultiplayerStats(),
                                                      _stats.SingleplayerStats()};
  auto write = [](platform::toolkit::Label* label, std::int64_t value) {
    if (label) label->SetPlainText(value < 0 ? "-" : InvariantFormat::GroupedNumber(value));
  };
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    write(Columns[i].GamesPlayed, collections[i].GamesPlayed);
    write(Columns[i].GamesWon, collections[i].GamesWon);
    write(Columns[i].Score, collections[i].Score);
    write(Columns[i].XP, collections[i].XP);
  }
}
