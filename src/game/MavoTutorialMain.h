#pragma once
// The main tutorial: a guided single-player game against three computer players from a fixed deck. Each
// step says what finishes it, which moves the human may send from the table, the computer's scripted move
// and what happens when it is finished; the table lives in MavoTutorialMain.cpp as data.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/Card.h"
#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"
#include "game/RecordEnums.h"
#include "game/TutorialDefinition.h"

class MavoTutorialMain : public TutorialDefinition {
public:
  enum class TutorialTypes : std::int32_t { Main = 0 };

  enum class StepTypes : std::int32_t {
    WaitForMenuLoad = 0,
    Welcome = 1,
    WaitForShuffle = 2,
    WaitForPlayerTurn = 3,
    PlayBlue4 = 4,
    WaitForEndOfBlue4Animation = 5,
    AIMoveBlue1 = 6,
    AIMoveBlue5 = 7,
    AIMoveGreen5 = 8,
    WaitForPlayerTurnToPlayGreenPlus = 9,
    PlayGreenPlus = 10,
    PlayGreen9 = 11,
    AIMoveRed9 = 12,
    AIMoveRedStop = 13,
    WaitForPlayerTurnToShowSkipExplanation = 14,
    ThisActionCardSkipsTheNextPlayer = 15,
    PlayRedMavo = 16,
    PlayRedCard1 = 17,
    PlayRedCard2 = 18,
    PlayRedCard3 = 19,
    AIMoveRedPlus2 = 20,
    Plus2Explanation1 = 21,
    Plus2Explanation2 = 22,
    AIMoveGreenPlus2 = 23,
    AIMoveBluePlus2 = 24,
    WaitForPlayerTurnToShowDraw6Explanation = 25,
    PlayTake6Cards = 26,
    AIMovePlaySwitchColor = 27,
    ExplainSwitchColor = 28,
    AIMoveSetNewColorYellow = 29,
    AIMoveYellow5 = 30,
    AIMoveYellow1 = 31,
    WaitForPlayerTurnToShowSuperMavoExplanation = 32,
    MovePlayTheSuperMavo = 33,
    PlayYellowCard1 = 34,
    PlayYellowCard2 = 35,
    PlayYellowCard3 = 36,
    PlayYellowCard4 = 37,
    PlayYellowCard5 = 38,
    AIMoveSwitchDirectionYellow = 39,
    WaitforPlayerTurnToShowSwitchDirection = 40,
    ExplainSwitchDirection = 41,
    PlayTakeCard = 42,
    AIMoveSwitchDirectionGreen = 43,
    WaitForPlayerTurnToPlayKing = 44,
    PlayKing = 45,
    PlayBlue8 = 46,
    WaitForEndOfWinAnimations = 47,
    WinnerExplanation = 48,
  };
  static constexpr std::int32_t STEP_COUNT = 49;

  // The moves the human may send from the card table while a step is current.
  enum class TableMoves : std::int32_t { Any, None, Card, TakeCards };
  // The computer's plan while a step is current; None lets the search run.
  enum class ScriptedMove : std::int32_t { None, PlayCard, TakeCards, ChooseColor };
  // What the host's report of an executed computer turn does to the step.
  enum class AfterAIMoves : std::int32_t { Nothing, FinishStep, FinishStepAndNext };
  // What happens when the step is finished, besides the overlay showing the next one.
  enum class OnFinish : std::int32_t {
    Nothing,
    StartTutorialGame,   // the tutorial game's request goes to the flow controller; the computer moves
    PrepareTutorialDeal,  // the saved request, then the fixed deck order; the computer moves
    ReleaseAI,           // the computer moves again
    HoldAI,              // the host holds computer moves while an explanation shows
    ReleaseAIAndRestartTurn,  // the computer moves again and the host restarts its turn
  };

  // A face to look for. Unset parts match anything.
  struct CardMatch {
    std::optional<std::int32_t> Color;
    std::optional<std::int32_t> NumericValue;
    std::optional<Card::CardValue::SpecialCardTypes> SpecialMeaning;
    std::optional<Card::CardValue::JokerCardTypes> JokerMeaning;

    bool Matches(const Card::CardValue& value) const;
  };

  struct Step {
    StepTypes Type;
    TableMoves TableMoveKind;
    CardMatch TableCard;  // for TableMoves::Card
    bool EndTurnAllowed;
    ScriptedMove Script;
    Card::CardValue ScriptCard;  // for ScriptedMove::PlayCard, compared with CardValue::Equals
    std::int32_t ScriptColor;    // for ScriptedMove::ChooseColor
    AfterAIMoves AfterAI;
    OnFinish Finish;
    bool FinishedBySeatView;  // the human's seat view finishes it when the turn comes to the human
  };

  MavoTutorialMain();

  // The row of a step; null outside 0 to 48 (-1, or past the last step).
  static const Step* StepInfo(std::int32_t step);
  static std::span<const Step> Steps();

  // The steps that the human's seat view finishes, in the order the view names them.
  static std::span<const StepTypes> SeatViewSteps();

  // A card pattern: NumericValue i_NumericValue - 1 and the given colour, action kind and joker kind.
  static Card createCard(std::int32_t i_NumericValue, std::int32_t i_Color, Card::CardValue::SpecialCardTypes i_SpecialMeaning,
                         Card::CardValue::JokerCardTypes i_JokerMeaning);

  // The id of the first card of gameData.Cards (deck order) with the pattern's face that lies in the hand
  // of the client at the current seat; -1 when there is none.
  static std::int32_t CardIDByCard(const Card& card, const MavoGameData& gameData);

  // The scripted plan of a step for the current seat of gameData; none when the step scripts no move.
  static std::optional<std::vector<MavoMovesData>> ScriptedMoves(std::int32_t step, const MavoGameData& gameData);

  // The end-turn filter: whether a move may be sent while the step is current.
  static bool EndTurnAllowed(std::int32_t step, const MavoMovesData& move);

  // The table-move filter: whether a move from the card table may be sent while the step is current, and
  // whether sending it finishes the step. gameData is the table's last known state (the card is looked up
  // there by id).
  struct TableMoveVerdict {
    bool Accepted = false;
    bool FinishesStep = false;
  };
  static TableMoveVerdict CheckTableMove(std::int32_t step, const MavoMovesData& move, const MavoGameData& gameData);
};

template <> struct EnumNames<MavoTutorialMain::TutorialTypes> {
  using E = MavoTutorialMain::TutorialTypes;
  static constexpr EnumMember<E> Members[] = {{E::Main, "Main"}};
};
template <> struct EnumNames<MavoTutorialMain::StepTypes> {
  using E = MavoTutorialMain::StepTypes;
  static constexpr EnumMember<E> Members[] = {
      {E::WaitForMenuLoad, "WaitForMenuLoad"},
      {E::Welcome, "Welcome"},
      {E::WaitForShuffle, "WaitForShuffle"},
      {E::WaitForPlayerTurn, "WaitForPlayerTurn"},
      {E::PlayBlue4, "PlayBlue4"},
      {E::WaitForEndOfBlue4Animation, "WaitForEndOfBlue4Animation"},
      {E::AIMoveBlue1, "AIMoveBlue1"},
      {E::AIMoveBlue5, "AIMoveBlue5"},
      {E::AIMoveGreen5, "AIMoveGreen5"},
      {E::WaitForPlayerTurnToPlayGreenPlus, "WaitForPlayerTurnToPlayGreenPlus"},
      {E::PlayGreenPlus, "PlayGreenPlus"},
      {E::PlayGreen9, "PlayGreen9"},
      {E::AIMoveRed9, "AIMoveRed9"},
      {E::AIMoveRedStop, "AIMoveRedStop"},
      {E::WaitForPlayerTurnToShowSkipExplanation, "WaitForPlayerTurnToShowSkipExplanation"},
      {E::ThisActionCardSkipsTheNextPlayer, "ThisActionCardSkipsTheNextPlayer"},
      {E::PlayRedMavo, "PlayRedMavo"},
      {E::PlayRedCard1, "PlayRedCard1"},
      {E::PlayRedCard2, "PlayRedCard2"},
      {E::PlayRedCard3, "PlayRedCard3"},
      {E::AIMoveRedPlus2, "AIMoveRedPlus2"},
      {E::Plus2Explanation1, "Plus2Explanation1"},
      {E::Plus2Explanation2, "Plus2Explanation2"},
      {E::AIMoveGreenPlus2, "AIMoveGreenPlus2"},
      {E::AIMoveBluePlus2, "AIMoveBluePlus2"},
      {E::WaitForPlayerTurnToShowDraw6Explanation, "WaitForPlayerTurnToShowDraw6Explanation"},
      {E::PlayTake6Cards, "PlayTake6Cards"},
      {E::AIMovePlaySwitchColor, "AIMovePlaySwitchColor"},
      {E::ExplainSwitchColor, "ExplainSwitchColor"},
      {E::AIMoveSetNewColorYellow, "AIMoveSetNewColorYellow"},
      {E::AIMoveYellow5, "AIMoveYellow5"},
      {E::AIMoveYellow1, "AIMoveYellow1"},
      {E::WaitForPlayerTurnToShowSuperMavoExplanation, "WaitForPlayerTurnToShowSuperMavoExplanation"},
      {E::MovePlayTheSuperMavo, "MovePlayTheSuperMavo"},
      {E::PlayYellowCard1, "PlayYellowCard1"},
      {E::PlayYellowCard2, "PlayYellowCard2"},
      {E::PlayYellowCard3, "PlayYellowCard3"},
      {E::PlayYellowCard4, "PlayYellowCard4"},
      {E::PlayYellowCard5, "PlayYellowCard5"},
      {E::AIMoveSwitchDirectionYellow, "AIMoveSwitchDirectionYellow"},
      {E::WaitforPlayerTurnToShowSwitchDirection, "WaitforPlayerTurnToShowSwitchDirection"},
      {E::ExplainSwitchDirection, "ExplainSwitchDirection"},
      {E::PlayTakeCard, "PlayTakeCard"},
      {E::AIMoveSwitchDirectionGreen, "AIMoveSwitchDirectionGreen"},
      {E::WaitForPlayerTurnToPlayKing, "WaitForPlayerTurnToPlayKing"},
      {E::PlayKing, "PlayKing"},
      {E::PlayBlue8, "PlayBlue8"},
      {E::WaitForEndOfWinAnimations, "WaitForEndOfWinAnimations"},
      {E::WinnerExplanation, "WinnerExplanation"}};
};
