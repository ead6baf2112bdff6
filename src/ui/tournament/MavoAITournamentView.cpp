/*
 * Turns a saved tournament into the screen's standings, round marker and best score, and turns
 * button presses into events for a listener. Fill is the entry point: with no saved game it swaps
 * to the empty container, otherwise it reads the players and writes the rows in score order.
 * Starting, continuing and resetting leave through EStartGame, EContinuePressed and
 * EResetConfirmed; nothing is redrawn by the view itself at that point, so the owner has to call
 * Fill again after the saved data changes.
 */
#include "ui/tournament/MavoAITournamentView.h"

#include <algorithm>

#include "core/InvariantFormat.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "game/BaseGameData.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "game/MavoGameClient.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"
#include "ui/widgets/RTLHelper.h"

namespace tk = platform::toolkit;

namespace {

constexpr tk::Color kMarked{1, 1, 1, 1};
constexpr tk::Color kPlain{0, 0.52f, 0.62f, 1};

void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetRowText(tk::Label* label, std::string text, float size) {
  if (!label) return;
  label->SetPlainText(std::move(text));  // names are the players' own: never markup
  label->SetFontSize(size);
}

}  // namespace

// A round outside the list, such as -1, matches no index and so gives all markers the plain
// colour.
void MavoAITournamentView::MarkRound(int round) {
  for (std::size_t i = 0; i < RoundNumbers.size(); ++i)
    if (RoundNumbers[i]) RoundNumbers[i]->SetColor(static_cast<int>(i) == round ? kMarked : kPlain);
}

void MavoAITournamentView::Fill(const BaseGameData* saved) {
  if (!saved) {
    SetShown(MidTournamentContainer, false);
    SetShown(NoTournamentContainer, true);
    MarkRound(-1);
    ShowBestScore();
    return;
  }
  SetShown(MidTournamentContainer, true);
  SetShown(NoTournamentContainer, false);

  std::vector<const MavoGameClient*> players;
  for (const auto& client : saved->Clients)
    if (const auto* player = dynamic_cast<const MavoGameClient*>(client.get())) players.push_back(player);
  // The first player's sheet length stands for the rounds played by everyone; with no players it
  // counts as 0.
  const int rounds = players.empty() ? 0 : static_cast<int>(players.front()->ScoreSheet.size());
  const int limit = saved->RoundLimit;
  // The marker shows the round to be played next: with a limit of 5, two rounds played mark index
  // 2, and five played are held at index 4.
  MarkRound(limit > 0 ? std::min(rounds, limit - 1) : -1);
  SetShown(ContinueGameButton, saved->State != BaseGameData::GameState::Ended);

  // Before the first round the saved order stays; later, equal totals also keep it because the
  // sort is stable.
  if (rounds > 0)
    std::stable_sort(players.begin(), players.end(),
                     [](const MavoGameClient* a, const MavoGameClient* b) { return a->TotalScore() > b->TotalScore(); });
  const int top = players.empty() ? 0 : players.front()->TotalScore();
  int rank = 0;
  // Rows beyond the players are left as the scene has them; players beyond the rows are not shown.
  for (std::size_t i = 0; i < players.size() && i < PlayerNamesAndScores.size(); ++i) {
    const MavoGameClient& player = *players[i];
    const PlayerNameAndScore& row = PlayerNamesAndScores[i];
    const bool leader = rounds > 0 && player.TotalScore() == top;
    float size = OtherTextSize;
    // Everyone level with the top total ranks 1, and the count goes on from there: totals 300,
    // 300, 200 give ranks 1, 1, 2.
    if (leader) {
      size = LeaderTextSize;
      rank = 1;
    } else if (rounds > 0) {
      ++rank;
    }
    // A trophy needs the final round to be complete, and tied leaders each get one.
    SetShown(row.Trophy, leader && rounds == limit);
    SetRowText(row.PlayerRankText, rounds > 0 ? std::to_string(rank) : std::string(), size);
    SetRowText(row.PlayerNameText, RTLHelper::GetRTLString(player.PlayersName.value_or(""), false), size);
    SetRowText(row.PlayerScoreText, InvariantFormat::GroupedNumber(player.TotalScore()), size);
  }
  ShowBestScore();
}

void MavoAITournamentView::ShowBestScore() {
  if (!HighscoreTranslateText) return;
  const std::int32_t best = LocalStorageRef ? LocalStorageRef->MavoAITournamentHighscore() : 0;
  const std::string coins = TranslateUtil::GetCoinString(best, true);
  // In Hebrew the text is mirrored after formatting, so the tag is written mirrored.
  const bool hebrew = TranslateUtil::CurrentLanguage() == TranslateUtil::LanguageName::Hebrew;
  const std::string text = hebrew ? ">color/<" + coins + ">fff#=color<" : "<color=#fff>" + coins + "</color>";
  TranslatableText& translated = HighscoreTranslateText->TranslatableTextProp();
  translated.Replacers = {text};
  translated.UpdateTranslation();
}

void MavoAITournamentView::NewGamePressed() {
  if (!BaseGlobalClassFactory::Instance) return;
  const MavoGameSettings* settings = GameSettingsRef ? GameSettingsRef : dynamic_cast<MavoGameSettings*>(BaseGameSettings::Instance);
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Instance->CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  // Without settings the request keeps its own default seats and rounds.
  if (settings) {
    request->TargetPlayersNum = settings->AvailableSeats;
    request->RoundLimit = settings->AITournamentRounds;
  }
  EStartGame(std::move(request));
}

void MavoAITournamentView::OpenResetTournamentPopup() { SetShown(ResetTournamentPopup, true); }

void MavoAITournamentView::CloseResetTournamentPopup() { SetShown(ResetTournamentPopup, false); }

void MavoAITournamentView::ResetConfirmed() {
  // The saved game is cleared before the event goes out, so a listener that reads it back finds
  // none.
  if (LocalStorageRef) LocalStorageRef->SetSavedAITournamentGameData(nullptr);
  SetShown(ResetTournamentPopup, false);
  EResetConfirmed();
}
