/*
 * Shows a player's statistics and recent games in labels that the screen's builder has bound. Init
 * puts the view into its loading state; GotPlayerStats keeps a copy of the numbers, ends that
 * state and calls FillGameStats, which the derived view overrides to write its columns. The
 * history rows take a separate path: they are read from the statistics manager whenever
 * UpdateGameHistoryDataEntries runs. Unbound labels and containers are skipped.
 */
#include "ui/stats/GameStatsView.h"

#include <algorithm>

#include "core/InvariantFormat.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/GameObject.h"
#include "session/ports/BaseGameStatsManager.h"
#include "platform/toolkit/Label.h"

void GameStatsView::Init(std::int32_t /*gameHistoryEntries*/) { SetLoading(true); }

void GameStatsView::SetLoading(bool isLoading) {
  if (LoadingContainer) LoadingContainer->SetActive(isLoading);
  if (FinishedLoadingContainer) FinishedLoadingContainer->SetActive(!isLoading);
}

// The copy is stored first because FillGameStats takes no argument and reads _stats.
void GameStatsView::GotPlayerStats(const UserGameStats& stats) {
  _stats = stats;
  SetLoading(false);
  FillGameStats();
}

void MavoGameStatsView::FillGameStats() {
  // The order must match Columns: all games, multiplayer, single player.
  const std::array<GameStatsCollection, 3> collections{_stats.AllGameStats(), _stats.MultiplayerStats(),
                                                      _stats.SingleplayerStats()};
  // Only negative values count as not applicable; 0 is written as a number.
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

void MavoGameStatsView::Init(std::int32_t gameHistoryEntries) {
  // The negative count is raised to 0 before the cast, since a negative number cast to size_t
  // would become huge and let every row through.
  _rowsInUse = std::min(HistoryRows.size(), static_cast<std::size_t>(std::max(gameHistoryEntries, 0)));
  UpdateGameHistoryDataEntries();
  GameStatsView::Init(gameHistoryEntries);
}

namespace {
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The local start time, the same in every language: 2026-01-01 12:00.
std::string StartText(std::int64_t ticks) {
  const platform::CivilTime t = platform::CivilTime::FromTicks(ticks);
  return std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" + TwoDigits(t.day) + " " + TwoDigits(t.hour) + ":" +
         TwoDigits(t.minute);
}
}  // namespace

void MavoGameStatsView::UpdateGameHistoryDataEntries() {
  const AllGameHistoryDataObject* history = GameStatsManagerRef ? GameStatsManagerRef->AllGameHistoryDatas() : nullptr;
  const std::size_t count = history ? history->GameHistoryList.size() : 0;
  for (std::size_t i = 0; i < HistoryRows.size(); ++i) {
    const HistoryRow& row = HistoryRows[i];
    const bool shown = i < count && i < _rowsInUse;
    if (row.Object) row.Object->SetActive(shown);
    if (!shown) continue;
    // The list is read from its end: with 12 games, row 0 shows index 11 and row 1 index 10. The
    // check of i against count above keeps this index from wrapping below zero.
    const BaseGameHistoryData& game = history->GameHistoryList[count - 1 - i];
    if (row.Time) row.Time->SetPlainText(StartText(game.GameStartTicks));
    // Names come from other players: drawn as plain text, never as markup.
    if (row.Players) row.Players->SetPlainText(game.PlayerNames);
    // Rank counts from 0, so rank 0 reads "#1".
    std::string result = "#" + std::to_string(game.Rank + 1);
    if (game.GameType != BaseGameData::GamePlayersType::Single) result += "  " + InvariantFormat::GroupedNumber(game.Score);
    if (row.Result) row.Result->SetPlainText(result);
  }
}
