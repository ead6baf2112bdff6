// The card game's offline tournament screen in the flow, and the strip's store button.
#include "core/MavoLocalStorage.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/BaseGameData.h"
#include "game/BasePreGameData.h"
#include "session/BaseMultiplayerMaster.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MavoProfileStripView.h"
#include "ui/tournament/MavoAITournamentView.h"

using Screen = BaseMenuView::MenuScreenName;

// InitViewsLocal calls this once; running it again would subscribe the handlers a second time.
// They capture a bare this, so the views must not raise these events after the flow master is
// gone.
void MavoFlowMaster::WireTournamentEvents() {
  if (MavoMenuViewRef) MavoMenuViewRef->EGotoSingleRounded.Subscribe([this] { GotoSingleRounded(); });
  if (MavoAITournamentViewRef) {
    MavoAITournamentViewRef->EResetConfirmed.Subscribe([this] { GotoSingleRounded(); });
    MavoAITournamentViewRef->EContinuePressed.Subscribe([this] { TryReenteringSavedTournamentGame(); });
    MavoAITournamentViewRef->EStartGame.Subscribe([this](std::shared_ptr<BasePreGameData> request) { PlayNow(std::move(request)); });
  }
  if (auto* strip = dynamic_cast<MavoProfileStripView*>(ProfileStripRef)) strip->EGotoStoreClicked.Subscribe([this] { GoToShop(); });
}

void MavoFlowMaster::FillTournamentView() {
  if (!MavoAITournamentViewRef) return;
  auto* storage = dynamic_cast<MavoLocalStorage*>(LocalStorageRef);
  // Without a save, or with storage of another type, the view is filled with null. The local
  // shared pointer keeps the data alive while Fill uses the raw one.
  const std::shared_ptr<BaseGameData> saved = storage ? storage->SavedAITournamentGameData() : nullptr;
  MavoAITournamentViewRef->Fill(saved.get());
}

void MavoFlowMaster::GotoSingleRounded() {
  FillTournamentView();
  if (MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::AITournament, Screen::None, false);
}

void MavoFlowMaster::TryReenteringSavedTournamentGame() {
  auto* storage = dynamic_cast<MavoLocalStorage*>(LocalStorageRef);
  if (!storage) return;
  std::shared_ptr<BaseGameData> saved = storage->SavedAITournamentGameData();
  if (!saved) return;
  // The tournament's request and game are put in the ordinary save slots, because the call below
  // re-enters whatever is saved there. The early returns above leave those slots untouched when
  // there is no tournament save.
  storage->SetSavedPreGameData(storage->SavedAITournamentPreGameData());
  storage->SetSavedGameData(saved);
  if (MultiplayerMasterRef) MultiplayerMasterRef->TryReenteringSavedGame(true);
}

void MavoFlowMaster::ResetFlow(bool leaveActiveGame, bool deleteLastGameData, bool goToMainMenu) {
  BaseFlowMaster::ResetFlow(leaveActiveGame, deleteLastGameData, goToMainMenu);
  // Checked after the base reset, which may have changed the screen.
  if (MenuViewRef && MenuViewRef->CurrentScreen == Screen::AITournament) FillTournamentView();
}
