/*
 * Announces the result in a popup that opens at once or, for a win in a game with a round limit,
 * only after TournamentCupDelay. Activate chooses the path and schedules the named delayed calls
 * that finish it. _starExplosionType carries the chosen effect from Activate to
 * DelayedStarExplosion. Init belongs before the first Activate, because it may raise CloseDelay.
 */
#include "table/results/MavoWinLosePopupView.h"

#include "core/BaseGameSettings.h"
#include "core/TranslateText.h"
#include "game/BaseGameData.h"
#include "platform/base/Log.h"
#include "platform/bidi/Bidi.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Node.h"
#include "table/TableTime.h"

namespace {
using Effect = StarParticlesView::StarParticleEffectType;
void Show(platform::toolkit::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}
bool Hebrew() {
  return BaseGameSettings::Instance && BaseGameSettings::Instance->Language() == TranslateUtil::LanguageName::Hebrew;
}
}  // namespace

void MavoWinLosePopupView::Init() {
  // Equal delays count as too short: 1 and 1 give a close delay of 1 + 2 = 3 seconds.
  if (CloseDelay > TournamentCupDelay) return;
  platform::Log::Error("MavoWinLosePopupView: CloseDelay ", CloseDelay, " s is not after TournamentCupDelay ",
                       TournamentCupDelay, " s; the popup would close before its cup; using ",
                       TournamentCupDelay + MinCupShownSec, " s");
  CloseDelay = TournamentCupDelay + MinCupShownSec;
}

void MavoWinLosePopupView::OpenAnimation() {
  if (!AnimatorController) return;
  AnimatorController->ResetTrigger("openPopup");
  AnimatorController->SetTrigger("openPopup");
}

void MavoWinLosePopupView::Activate(bool win, const std::string& winnerName, const BaseGameData& gameData) {
  Show(TournamentContainer, false);
  Show(NonTournamentContainer, false);
  // A loss in a game with rounds takes the plain path, without the cup.
  const bool cupPath = win && gameData.RoundLimit > 0;
  TranslatableText* title = TitleText ? &TitleText->TranslatableTextProp() : nullptr;
  if (cupPath) {
    CancelInvoke(kDelayedTournamentCup);
    Invoke(kDelayedTournamentCup, table_time::Seconds(TournamentCupDelay), [this] { DelayedTournamentCup(); });
    if (title) title->Replacers.clear();
  } else {
    OpenPopup();
    Show(NonTournamentContainer, true);
    OpenAnimation();
    if (title) {
      // Cleared first, or a winner's name from an earlier result would stay in the list.
      title->Replacers.clear();
      if (!win) title->Replacers.push_back(Hebrew() ? platform::RTL::GetText(winnerName, true, false, 0, false) : winnerName);
    }
  }
  if (title) title->SetKey(win ? "youwin" : "xwon", false);
  Show(WinContainer, win);

  if (win) {
    if (cupPath)
      _starExplosionType = Effect::Tournament;
    else
      _starExplosionType = gameData.PlayersType == BaseGameData::GamePlayersType::Private ? Effect::Colorful : Effect::Regular;
    // A single-player win without rounds launches no stars, though the effect type has been
    // recorded above.
    const bool singleWithoutRounds =
        gameData.PlayersType == BaseGameData::GamePlayersType::Single && gameData.RoundLimit <= 0;
    if (!singleWithoutRounds) {
      if (cupPath) {
        CancelInvoke(kDelayedStarExplosion);
        // Counted from Activate: by default 0.3 + 1 = 1.3 seconds, which is 0.3 after the cup
        // opens.
        Invoke(kDelayedStarExplosion, table_time::Seconds(StarExplosionDelay + TournamentCupDelay), [this] { DelayedStarExplosion(); });
      } else {
        DelayedStarExplosion();
      }
    }
  } else {
    _starExplosionType = Effect::None;
  }

  CancelInvoke(kDelayedClose);
  // Also counted from Activate and not from the opening. With the defaults of 4 and 1 the cup is
  // up for 3 seconds.
  Invoke(kDelayedClose, table_time::Seconds(CloseDelay), [this] { DelayedClose(); });
}

void MavoWinLosePopupView::DelayedTournamentCup() {
  OpenPopup();
  Show(TournamentContainer, true);
  OpenAnimation();
}

void MavoWinLosePopupView::DelayedStarExplosion() {
  if (StarParticlesViewRef) StarParticlesViewRef->ActivateStarParticles(_starExplosionType);
  // The effect is used up, so another call does not repeat it.
  _starExplosionType = Effect::None;
}

void MavoWinLosePopupView::DelayedClose() { ClosePopupNow(); }
