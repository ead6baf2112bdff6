#pragma once
// The game's high-score screen: daily, weekly and all-time tabs of a fixed number of rows, the time
// until the daily and weekly tables reset, and a help panel.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/TranslateUtil.h"
#include "ui/stats/PeriodicHighScoreView.h"

namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Image;
class Label;
class Node;
}  // namespace platform::toolkit

// One row.
class MavoHighscoreEntryView : public platform::Component {
public:
  platform::toolkit::Label* RankText = nullptr;
  platform::toolkit::Label* NameText = nullptr;
  platform::toolkit::Label* PointsText = nullptr;
  platform::toolkit::Label* LevelText = nullptr;
  platform::toolkit::Image* PlayerImage = nullptr;
  platform::GameObject* PlayerImageContainer = nullptr;

  void Fill(int rank, std::int64_t score, const PlayerHighScoreData& data);
  void Empty();
};

// The help panel: one explanatory line whose elements stand in reading order.
class HighScoreHelpPopupView : public platform::Component, public IRTLSensitive {
public:
  std::vector<platform::toolkit::Node*> ScoreElements;
  void UpdateRTLObjects() override;
};

class MavoHighscoresView : public PeriodicHighScoreView {
public:
  static constexpr int TabCount = 3;  // daily, weekly, all-time

  std::array<platform::GameObject*, TabCount> PageContainers{};
  std::array<platform::toolkit::Node*, TabCount> TabButtons{};
  std::array<platform::GameObject*, TabCount> TabEdges{};
  std::array<platform::toolkit::Node*, TabCount> EntryContainers{};
  // Makes one row as the last child of a container.
  std::function<MavoHighscoreEntryView&(platform::toolkit::Node& container)> MavoHighscoreEntryViewTemplate;
  platform::GameObject* LoadingIcon = nullptr;
  platform::GameObject* FinishedLoadingContainer = nullptr;
  platform::GameObject* HelpPopup = nullptr;
  platform::toolkit::Label* DailyHighScoreTranslateText = nullptr;
  platform::toolkit::Label* WeeklyHighScoreTranslateText = nullptr;
  std::int32_t RowsPerTab = 0;  // none: the settings' PeriodicHighScoreCompetitionMaxEntriesPerPeriod

  void Init() override;
  void FillHighScoreLists(const std::optional<PlayerHighScoreData>& player, const std::vector<PlayerHighScoreData>& daily,
                          const std::vector<PlayerHighScoreData>& weekly,
                          const std::vector<PlayerHighScoreData>& allTime) override;
  void Empty() override;
  void SetDailyHighscoreTimeLeftSecondsProp(std::int64_t value) override;
  void SetWeeklyHighscoreTimeLeftSecondsProp(std::int64_t value) override;
  void SelectTab(int selected);
  void OpenHelpPopup();
  void CloseHelpPopup();
  void SetLoading(bool loading);

  const std::vector<MavoHighscoreEntryView*>& Rows(int tab) const { return _rows[static_cast<std::size_t>(tab)]; }
  // "HH:mm:ss", "mm:ss" or "ss" under a day; the translated days and the time after.
  static std::string TimeText(std::int64_t seconds);
  static std::string ResetText(std::int64_t seconds);

private:
  std::array<std::vector<MavoHighscoreEntryView*>, TabCount> _rows;
  bool _rowsMade = false;
};
