/*
 * Draws the three-tab high-score screen on top of the countdown and refresh logic of
 * PeriodicHighScoreView. Init makes a fixed set of rows per tab and shows the loading state;
 * FillHighScoreLists later writes the lists into those same rows, blanks the surplus and ends
 * loading. The countdown setters are overridden so that each tick of the base class also rewrites
 * a label. Tab choice is independent of the data, as all three tabs are filled together.
 */
#include "ui/stats/MavoHighscoresView.h"

#include <cstdio>

#include "core/InvariantFormat.h"
#include "core/MavoGameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "ui/SceneNode.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/widgets/RTLHelper.h"

namespace tk = platform::toolkit;

namespace {
void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

bool Hebrew() { return TranslateUtil::CurrentLanguage() == TranslateUtil::LanguageName::Hebrew; }

// Animates from the node's present scale. The callback holds a NodeRef rather than the node
// itself, so a step that arrives after the node is gone does nothing.
void ScaleTo(tk::Node& node, float to, float duration, float delay = 0) {
  const tk::Vec2 from = node.Rect().LocalScale();
  tk::NodeRef ref = node.Ref();
  platform::Tweens()
      .Scale(&node, {from.x, from.y, 1}, {to, to, 1}, duration,
             [ref](const platform::Vec3& v) {
               if (tk::Node* target = ref.Get()) target->Rect().SetLocalScale({v.x, v.y});
             })
      .SetDelay(delay);
}

// Exact comparison: a node stopped partway through a scale animation does not count as at rest.
bool AtRest(const tk::Node& node) {
  const tk::Vec2 scale = node.Rect().LocalScale();
  return scale.x == 1 && scale.y == 1;
}
}  // namespace

// Rows are reused, so everything Empty may have hidden is switched on again before the texts are
// set.
void MavoHighscoreEntryView::Fill(int rank, std::int64_t score, const PlayerHighScoreData& data) {
  for (tk::Label* label : {RankText, NameText, PointsText, LevelText})
    if (label) label->GetNode().SetActive(true);
  if (PlayerImage) PlayerImage->GetNode().SetActive(true);
  SetShown(PlayerImageContainer, true);
  if (RankText) RankText->SetPlainText(std::to_string(rank));
  if (PointsText) PointsText->SetPlainText(InvariantFormat::GroupedNumber(score));
  // A player's name is their own text: never markup.
  if (NameText) NameText->SetPlainText(RTLHelper::GetRTLString(data.PlayerDataRef.FullName, false));
  if (PlayerImage) ImageURLLoader::LoadImage(data.PlayerDataRef.ImageUrl, PlayerImage, false);
  if (LevelText) LevelText->SetPlainText(std::to_string(data.PlayerDataRef.PlayerLevel()));
}

// Hides the row's contents but not the row object, which keeps its place in the list.
void MavoHighscoreEntryView::Empty() {
  for (tk::Label* label : {RankText, NameText, PointsText, LevelText})
    if (label) label->GetNode().SetActive(false);
  if (PlayerImage) PlayerImage->GetNode().SetActive(false);
  SetShown(PlayerImageContainer, false);
}

// Moving the elements one by one to the front reverses them: A, B, C ends as C, B, A. Moving them
// one by one to the back restores A, B, C. The result does not depend on the present order, so
// repeated calls and language changes are fine.
void HighScoreHelpPopupView::UpdateRTLObjects() {
  const bool hebrew = Hebrew();
  for (tk::Node* element : ScoreElements) {
    if (!element) continue;
    if (hebrew)
      element->SetAsFirstSibling();
    else
      element->SetAsLastSibling();
  }
}

void MavoHighscoresView::Init() {
  PeriodicHighScoreView::Init();
  SelectTab(0);
  std::int32_t rows = RowsPerTab;
  // Without a positive RowsPerTab or settings of the Mavo type, rows stays at zero or below and
  // the loop makes none. The settings must therefore be in place at the first call that has a
  // template, because _rowsMade prevents a later attempt.
  if (rows <= 0)
    if (const auto* settings = dynamic_cast<const MavoGameSettings*>(BaseGameSettings::Instance))
      rows = settings->PeriodicHighScoreCompetitionMaxEntriesPerPeriod;
  // Both the start-up and the competition initialise the screen: the rows are made once.
  if (MavoHighscoreEntryViewTemplate && !_rowsMade) {
    _rowsMade = true;
    for (std::int32_t i = 0; i < rows; ++i)
      for (int tab = 0; tab < TabCount; ++tab)
        if (tk::Node* container = EntryContainers[static_cast<std::size_t>(tab)])
          _rows[static_cast<std::size_t>(tab)].push_back(&MavoHighscoreEntryViewTemplate(*container));
  }
  // Also on a repeated Init: the screen returns to loading until the next lists arrive.
  SetLoading(true);
}

void MavoHighscoresView::SetLoading(bool loading) {
  SetShown(LoadingIcon, loading);
  SetShown(FinishedLoadingContainer, !loading);
}

// Selected and unselected tabs are handled in one pass, so exactly one edge is shown for a valid
// index. Pages are never deactivated here; the selected one is moved to the front.
void MavoHighscoresView::SelectTab(int selected) {
  for (int i = 0; i < TabCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    SetShown(TabEdges[at], i == selected);
    tk::Node* button = TabButtons[at];
    tk::Node* page = PageContainers[at] ? SceneNode::Of(*PageContainers[at]) : nullptr;
    if (i == selected) {
      if (button) ScaleTo(*button, 1.1f, 0.1f);
      if (page) {
        ScaleTo(*page, 1.02f, 0.1f);
        ScaleTo(*page, 1, 0.1f, 0.1f);
        page->SetAsLastSibling();
      }
    } else {
      // A button still growing or already enlarged has its running animation cancelled first, or
      // the two would both write its scale.
      if (button && !AtRest(*button)) {
        platform::Tweens().CancelAll(button);
        ScaleTo(*button, 1, 0.1f);
      }
      if (page && !AtRest(*page)) platform::Tweens().CancelAll(page);
    }
  }
}

void MavoHighscoresView::FillHighScoreLists(const std::optional<PlayerHighScoreData>& player,
                                            const std::vector<PlayerHighScoreData>& daily,
                                            const std::vector<PlayerHighScoreData>& weekly,
                                            const std::vector<PlayerHighScoreData>& allTime) {
  // The base call clears WaitingForRefresh; without it a new refresh would be refused until the
  // time limit had passed.
  PeriodicHighScoreView::FillHighScoreLists(player, daily, weekly, allTime);
  const std::array<const std::vector<PlayerHighScoreData>*, TabCount> lists{&daily, &weekly, &allTime};
  for (int tab = 0; tab < TabCount; ++tab) {
    const std::vector<PlayerHighScoreData>& list = *lists[static_cast<std::size_t>(tab)];
    const std::vector<MavoHighscoreEntryView*>& rows = _rows[static_cast<std::size_t>(tab)];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Lists may be shorter than the rows: 3 entries in 10 rows fill rows 0 to 2 and blank the
      // other 7. Entries beyond the last row are not shown.
      if (i >= list.size()) {
        rows[i]->Empty();
        continue;
      }
      const PlayerHighScoreData& entry = list[i];
      const std::int64_t score = tab == 0 ? entry.DailyHighScore : tab == 1 ? entry.WeeklyHighScore : entry.PlayerDataRef.Score;
      // The rank is the position in the list, so the lists must arrive sorted, and equal scores
      // get different ranks.
      rows[i]->Fill(static_cast<int>(i) + 1, score, entry);
    }
  }
  SetLoading(false);
}

void MavoHighscoresView::Empty() {
  PeriodicHighScoreView::Empty();
  SetLoading(true);
}

// Example: 93784 seconds give 1 day and the clock 02:03:04, while 90 seconds give 01:30 and 5
// seconds give 05. Negative input counts as 0 and gives 00.
std::string MavoHighscoresView::TimeText(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int64_t days = seconds / 86400;
  const std::int64_t h = (seconds / 3600) % 24, m = (seconds / 60) % 60, s = seconds % 60;
  char clock[32];
  // A whole day forces the long form even when the hours are 0, so 86405 seconds show 00:00:05
  // after the day count.
  if (days > 0 || h > 0)
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
  else if (m > 0)
    std::snprintf(clock, sizeof clock, "%02lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
  else
    std::snprintf(clock, sizeof clock, "%02lld", static_cast<long long>(s));
  if (days == 0) return clock;
  return TranslateUtil::Translate("days", TranslateUtil::TextStyleName::Regular, {std::to_string(days)}) + " " +
         TranslateUtil::Translate("and") + clock;
}

// The two parts are joined without a separator, so any space between them has to come from the
// translation. Hebrew puts the time first in the string.
std::string MavoHighscoresView::ResetText(std::int64_t seconds) {
  const std::string reset = TranslateUtil::Translate("resetin");
  return Hebrew() ? TimeText(seconds) + reset : reset + TimeText(seconds);
}

// Reached from both GotCompetitionStatus and the base class's Update, so the label follows each
// countdown step without a timer of its own.
void MavoHighscoresView::SetDailyHighscoreTimeLeftSecondsProp(std::int64_t value) {
  PeriodicHighScoreView::SetDailyHighscoreTimeLeftSecondsProp(value);
  if (DailyHighScoreTranslateText) DailyHighScoreTranslateText->SetText(ResetText(value));
}

void MavoHighscoresView::SetWeeklyHighscoreTimeLeftSecondsProp(std::int64_t value) {
  PeriodicHighScoreView::SetWeeklyHighscoreTimeLeftSecondsProp(value);
  if (WeeklyHighScoreTranslateText) WeeklyHighScoreTranslateText->SetText(ResetText(value));
}

void MavoHighscoresView::OpenHelpPopup() { SetShown(HelpPopup, true); }
void MavoHighscoresView::CloseHelpPopup() { SetShown(HelpPopup, false); }
