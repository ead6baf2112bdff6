/*
 * Runs two separate paths, creating a game and joining one by code. Creating builds a request from
 * the private-game preferences and raises EStartGame. Joining opens the popup and passes each edit
 * of the field to OnUpdateInviteCodeInput, which mirrors it into the boxes and decides whether the
 * join button works; the click then checks the code again before EJoinInvitationalGameClicked is
 * raised.
 */
#include "ui/setup/BaseCustomGameViewInvitational.h"

#include "core/BaseGameSettings.h"
#include "game/BasePreGameData.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Utf8.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "ui/account/UserTextChecks.h"
#include "ui/popups/BasePopupView.h"
#include "ui/widgets/ButtonUtil.h"

int BaseCustomGameViewInvitational::RoomCodeLength() const {
  return UserTextChecks::RoomCodeLength(Settings().INVITATIONAL_GAME_ROOM_CODE_MAX_NUMBER);
}

void BaseCustomGameViewInvitational::Init() {
  InitLocal();
  // Both buttons start off: UpdateLoggedInStatus later sets the create button, and a complete code
  // turns on the join button.
  if (CreateGameButtonUtil) CreateGameButtonUtil->SetInteractable(false);
  if (JoinGameButtonUtil) JoinGameButtonUtil->SetInteractable(false);
  if (InvitationalRoomNameInputField) {
    InvitationalRoomNameInputField->SetContentType(platform::toolkit::InputField::ContentType::IntegerNumber);
    InvitationalRoomNameInputField->SetCharacterLimit(RoomCodeLength());
    InvitationalRoomNameInputField->OnValueChanged().Add([this](const std::string& text) { OnUpdateInviteCodeInput(text); });
  }
}

void BaseCustomGameViewInvitational::UpdateLoggedInStatus(bool isLoggedIn) {
  if (CreateGameButtonUtil) CreateGameButtonUtil->SetInteractable(isLoggedIn);
}

std::shared_ptr<BasePreGameData> BaseCustomGameViewInvitational::CreateInvitationalPreGameData() {
  auto request = BaseCustomGameView::CreatePreGameData({});
  BaseGameSettings& settings = Settings();
  request->Difficulty = 1;
  // The base request carries the custom table's turn time, so it is replaced by the private one
  // here.
  request->TurnTimeIndex = settings.PrivateTurnTimeIndex();
  request->GameValueIndex = IsCoinEconomy() ? settings.PrivateGameValueIndex() : 0;
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  request->PlayersType = BaseGameData::GamePlayersType::Invitational;
  request->TargetPlayersNum = settings.AvailableSeats;
  return request;
}

void BaseCustomGameViewInvitational::PlayInvitationalGameClicked() { EStartGame.Raise(CreateInvitationalPreGameData()); }

void BaseCustomGameViewInvitational::OpenInvitationalGameCodeInputPopup() {
  // The field is cleared without its change callback, so the empty text is passed on by hand;
  // otherwise the boxes would keep the digits of the last code.
  if (InvitationalRoomNameInputField) InvitationalRoomNameInputField->SetTextWithoutNotify("");
  OnUpdateInviteCodeInput("");
  if (InvitationalGameCodeInputPopup && IPopupManager::Instance)
    IPopupManager::Instance->ShowPopup(*InvitationalGameCodeInputPopup, false);
  if (InvitationalRoomNameInputField) InvitationalRoomNameInputField->ActivateInputField();
}

void BaseCustomGameViewInvitational::OnUpdateInviteCodeInput(const std::string& inputText) {
  // Decoding first gives one box per character rather than per byte. With four boxes, "12" fills
  // the first two and blanks the others; characters past the last box are not shown.
  const std::vector<char32_t> chars = platform::toolkit::utf8::Decode(inputText);
  if (JoinGameButtonUtil) JoinGameButtonUtil->SetInteractable(UserTextChecks::IsRoomCode(inputText, RoomCodeLength()));
  for (std::size_t i = 0; i < CodeTextSegments.size(); ++i) {
    if (!CodeTextSegments[i]) continue;
    std::string shown;
    if (i < chars.size()) platform::toolkit::utf8::Append(shown, chars[i]);
    CodeTextSegments[i]->SetPlainText(shown);
  }
}

void BaseCustomGameViewInvitational::JoinInvitationalGameClicked() {
  JoinInvitationalGameClicked(InvitationalRoomNameInputField ? InvitationalRoomNameInputField->Text() : std::string());
}

void BaseCustomGameViewInvitational::JoinInvitationalGameClicked(const std::string& code) {
  // Closing comes before the check, so a wrong code also shuts the input popup, and its message is
  // shown afterwards.
  if (InvitationalGameCodeInputPopup && IPopupManager::Instance)
    IPopupManager::Instance->ClosePopup(*InvitationalGameCodeInputPopup);
  // The code is a lookup key on the backend: only exactly L digits are sent.
  if (UserTextChecks::IsRoomCode(code, RoomCodeLength())) {
    if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendJoinInvitationalEvent();
    EJoinInvitationalGameClicked.Raise(code);
    return;
  }
  auto wrong = std::make_shared<PopupData>();
  wrong->AnalyticsName = "YouEnteredAWrongRoomCode";
  wrong->TitleKey = "roomcode";
  wrong->ContentKey = "youenteredawrongroomcodepleasetryagain";
  wrong->ConfirmBtnTextKey = "ok";
  if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(std::move(wrong), false);
}
