/*
 * Turns a pair of game states into flags that say, for one local player, what changed and which
 * screen, charge or reward follows. The order of calls matters: Reset clears the flags, the caller
 * then sets NoPreviousGameDataExists and IsLocalyInitiatedMove, and CompareGameDatas reads those
 * two while filling in others. Several flags are written on some paths only, so a comparison
 * without Reset before it would keep stale values. Contradictions between the states go through
 * AddError and do not stop the comparison.
 */
#include "session/BaseGameDataComparer.h"

#include <sstream>

#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "session/ports/BaseCompetitionMaster.h"

namespace {
using GameState = BaseGameData::GameState;
using ClientState = BaseGameClient::ClientState;
}  // namespace

// Clears the two input flags as well, so setting NoPreviousGameDataExists or IsLocalyInitiatedMove
// before this call has no effect.
void BaseGameDataComparer::Reset() {
  const bool isMyTurn = IsMyTurn;
  const bool sameDataObject = SameDataObject;
  GameStateChanged = MyClientExists = TurnNumberUpdated = MoveNumberUpdated = PlayerDataUpdated = false;
  PauseStatusUpdated = IAmMaster = IAmLowestSeat = MasterIDUpdated = NoPreviousGameDataExists = false;
  IsFirstDataOfGameplay = GameBoardShouldBeReset = WaitingForPlayersScreenShouldAppear = false;
  GameOverScreenShouldAppear = RoundOverScreenShouldAppear = PlayerShouldBeCharged = PlayerShouldBeRewarded = false;
  IsGameEndedOnBothGameDatas = IsEchoUpdateForLocalyInitiatedMove = IsLocalyInitiatedMove = false;
  GameIsInteractable = TimerDataUpdated = StartGameAvalible = HardUpdate = PlayAgainAvailable = ParseError = false;
  // These two describe the last comparison until the next one sets them.
  IsMyTurn = isMyTurn;
  SameDataObject = sameDataObject;
  Errors = {};
}

std::shared_ptr<BaseGameDataComparer> BaseGameDataComparer::Clone() const {
  // Copies the base class part only; a subclass with fields of its own has to override Clone to
  // keep them.
  return std::make_shared<BaseGameDataComparer>(*this);
}

BaseGameClient* BaseGameDataComparer::ClientWithID(const BaseGameData& gameData, const std::string& id) {
  if (id.empty()) return nullptr;
  const auto found = gameData.ClientsByIDs.find(id);
  return found == gameData.ClientsByIDs.end() ? nullptr : found->second;
}

BaseGameClient* BaseGameDataComparer::ClientAtSeat(const BaseGameData& gameData, int seat) {
  // Uses find rather than operator[], so asking for an empty or out-of-range seat gives null and
  // adds no entry to the index.
  const auto found = gameData.ClientsBySeats.find(seat);
  return found == gameData.ClientsBySeats.end() ? nullptr : found->second;
}

void BaseGameDataComparer::AddError(const std::string& error) {
  ParseError = true;
  Errors.push_back(error);
}

void BaseGameDataComparer::CompareGameDatas(const BaseGameData& previous, const BaseGameData& received,
                                            const Context& context) {
  const BaseGameData& P = previous;
  const BaseGameData& R = received;

  BaseGameClient* myReceived = ClientWithID(R, context.MyID);
  BaseGameClient* myPrevious = nullptr;
  MyClientExists = myReceived != nullptr;
  if (MyClientExists) {
    // Looked up only when the player is in R, so a non-null myPrevious means the player is in both
    // states.
    myPrevious = ClientWithID(P, context.MyID);
    // The host's state does not go beyond the moves this device already shows: it has not yet counted the
    // own move, or counts exactly it.
    IsEchoUpdateForLocalyInitiatedMove = !IsLocalyInitiatedMove && context.MoveEndedOnSlaveButNotOnMaster &&
                                         myPrevious && myPrevious->CurrentMoveNum >= myReceived->CurrentMoveNum;
    // The charge applies unless a competition master is present and overrides it for this player's
    // listing. For a player who is not in R the flag keeps its cleared value, false.
    PlayerShouldBeCharged =
        !context.CompetitionMaster ||
        !context.CompetitionMaster->IsCompetitionOverrideRegularCharge(R, myReceived->CompetitionListing);
  }

  IAmMaster = MyClientExists && R.MasterID == myReceived->ID;
  IAmLowestSeat = R.LowestSeatActiveClient() == myReceived;
  MasterIDUpdated = P.MasterID != R.MasterID;
  GameStateChanged = P.State != R.State;
  // Compares addresses, not contents: two equal copies still count as different objects.
  SameDataObject = &P == &R;
  BaseGameClient* receivedCurrent = ClientAtSeat(R, R.CurrentSeat);
  IsMyTurn = receivedCurrent && receivedCurrent->ID == context.MyID;

  TurnNumberUpdated = R.CurrentTurnNum != P.CurrentTurnNum;
  // A fall from 7 to 6, for example, is recorded here, and the remaining flags are still worked
  // out.
  if (R.CurrentTurnNum < P.CurrentTurnNum) AddError(TURN_NUM_DECREASED_ERROR);

  BaseGameClient* previousCurrent = ClientAtSeat(P, P.CurrentSeat);
  // Looks at the seat that was current in P, not in R, so the checks below compare the same seat
  // in both states even when the turn has moved on.
  BaseGameClient* receivedAtPreviousSeat = ClientAtSeat(R, P.CurrentSeat);
  if (receivedCurrent && previousCurrent && !TurnNumberUpdated &&
      (!receivedAtPreviousSeat || receivedAtPreviousSeat->ID != previousCurrent->ID))
    AddError(CURRENT_PLAYER_CHANGED_ERROR);

  if (previousCurrent && receivedAtPreviousSeat)
    MoveNumberUpdated = receivedCurrent && receivedAtPreviousSeat->CurrentMoveNum != previousCurrent->CurrentMoveNum;

  // Compares head counts, so one player replaced by another leaves this false when both totals
  // stay the same.
  PlayerDataUpdated = P.Clients.size() != R.Clients.size() || P.ActiveGameClients().size() != R.ActiveGameClients().size();
  if (PlayerDataUpdated) {
    // Once the head count differs, the move counters are not matched client by client; the pair
    // simply counts as a move update.
    MoveNumberUpdated = true;
  } else {
    // Catches moves at seats other than the one current in P. A counter going from 3 to 4 sets the
    // flag, while a client missing from P is passed over.
    for (const auto& client : R.Clients) {
      const BaseGameClient* before = client ? ClientWithID(P, client->IDKey()) : nullptr;
      if (before && client->CurrentMoveNum > before->CurrentMoveNum) MoveNumberUpdated = true;
    }
  }

  PauseStatusUpdated = P.IsPaused != R.IsPaused;

  // True at the start of each round, not just the first, because EndOfRound to Ongoing qualifies
  // too. When P and R are the same object the state cannot differ, so this stays false.
  IsFirstDataOfGameplay = GameStateChanged &&
                          (P.State == GameState::WaitingForPlayer || P.State == GameState::EndOfRound ||
                           P.State == GameState::WaitingForReturningPlayers) &&
                          R.State == GameState::Ongoing;

  const bool askedToPlayAgain = myReceived && myReceived->IsPendingToPlayAgain;
  const bool disqualified = myReceived && myReceived->Disqualified;
  switch (R.State) {
    case GameState::WaitingForPlayer:
      GameBoardShouldBeReset = WaitingForPlayersScreenShouldAppear = true;
      break;
    case GameState::WaitingForReturningPlayers:
      // Players who asked to play again go to the waiting screen, and the others in the game stay
      // on the game-over screen. A device whose player is not in R gets neither.
      GameBoardShouldBeReset = WaitingForPlayersScreenShouldAppear = askedToPlayAgain;
      GameOverScreenShouldAppear = MyClientExists && !askedToPlayAgain;
      break;
    case GameState::Ended:
      GameOverScreenShouldAppear = true;
      break;
    case GameState::Ongoing:
      // A disqualified player sees the end screen while the rest of the table plays on.
      GameOverScreenShouldAppear = disqualified;
      break;
    case GameState::EndOfRound:
      RoundOverScreenShouldAppear = MyClientExists && !disqualified;
      break;
  }

  const bool ended = R.State == GameState::Ended;
  // Without a usable earlier state there is no transition to look for, so the reward is decided
  // from R alone.
  if (NoPreviousGameDataExists) {
    PlayerShouldBeRewarded =
        myReceived && myReceived->ActivityState == ClientState::ActiveHuman && !IsLocalyInitiatedMove &&
        (ended || disqualified || (R.State == GameState::WaitingForReturningPlayers && !askedToPlayAgain));
  } else {
    // Requires P to be Ongoing, so the reward falls on the step that ends the player's game:
    // Ongoing to Ended gives true, Ended to Ended gives false.
    PlayerShouldBeRewarded = myPrevious && myReceived && myPrevious->ActivityState == ClientState::ActiveHuman &&
                             !myPrevious->Disqualified && !IsLocalyInitiatedMove && P.State == GameState::Ongoing &&
                             (ended || disqualified);
  }

  IsGameEndedOnBothGameDatas = ended && P.State == GameState::Ended;
  // An ended game needs two active clients for another round, a table waiting for returning
  // players needs one who has asked, and a single-player game qualifies in any state.
  PlayAgainAvailable = (ended && R.ActiveGameClients().size() >= 2) ||
                       (R.State == GameState::WaitingForReturningPlayers && R.PlayAgainPlayersCount() > 0) ||
                       R.PlayersType == BaseGameData::GamePlayersType::Single;
}

std::string BaseGameDataComparer::ToString() const {
  // The array order is the output order. Labels are plain text and need not match the field:
  // PlayAgainAvailable is printed as PlayAgainAvalible.
  const std::pair<const char*, bool> lines[] = {
      {"GameStateChanged", GameStateChanged},
      {"MyClientExists", MyClientExists},
      {"TurnNumberUpdated", TurnNumberUpdated},
      {"MoveNumberUpdated", MoveNumberUpdated},
      {"PlayerDataUpdated", PlayerDataUpdated},
      {"PauseStatusUpdated", PauseStatusUpdated},
      {"IAmMaster", IAmMaster},
      {"IAmLowestSeat", IAmLowestSeat},
      {"MasterIDUpdated", MasterIDUpdated},
      {"NoPreviousGameDataExists", NoPreviousGameDataExists},
      {"IsFirstDataOfGameplay", IsFirstDataOfGameplay},
      {"GameBoardShouldBeReset", GameBoardShouldBeReset},
      {"WaitingForPlayersScreenShouldAppear", WaitingForPlayersScreenShouldAppear},
      {"GameOverScreenShouldAppear", GameOverScreenShouldAppear},
      {"RoundOverScreenShouldAppear", RoundOverScreenShouldAppear},
      {"PlayerShouldBeRewarded", PlayerShouldBeRewarded},
      {"IsEchoUpdateForLocalyInitiatedMove", IsEchoUpdateForLocalyInitiatedMove},
      {"IsLocalyInitiatedMove", IsLocalyInitiatedMove},
      {"GameIsInteractable", GameIsInteractable},
      {"TimerDataUpdated", TimerDataUpdated},
      {"StartGameAvalible", StartGameAvalible},
      {"PlayAgainAvalible", PlayAgainAvailable},
      {"ParseError", ParseError},
      {"HardUpdate", HardUpdate},
      {"IsGameEndedOnBothGameDatas", IsGameEndedOnBothGameDatas},
  };
  std::ostringstream text;
  bool first = true;
  for (const auto& [label, value] : lines) {
    // The separator goes before every line but the first, so the text has no trailing line feed.
    if (!first) text << '\n';
    first = false;
    text << label << ": " << (value ? "True" : "False");
  }
  return text.str();
}
