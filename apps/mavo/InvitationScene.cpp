#include "InvitationScene.h"

#include <functional>

#include "GameScenes.h"
#include "core/MavoGameSettings.h"
#include "core/flow/MavoFlowMaster.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "session/MavoMasterClient.h"
#include "session/MavoSlaveClient.h"
#include "ui/friends/MavoPendingPrivateGamesPopupView.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"
#include "ui/setup/MavoCustomGameViewPrivate.h"

namespace mavo_app {

void BuildInvitationScene(MainScene& m, platform::toolkit::Stage& stage) {
  platform::Scene& scene = m.Flow->Object().GetScene();
  scene.Build([&] { m.PendingPopup = BuildPendingPrivateGamesPopup(scene, stage); });
  MavoPendingPrivateGamesPopupView* popup = m.PendingPopup.View;
  backend::MavoSocialMaster* social = m.Social.Social;

  // One popup shows both the private invitations and the invitational game found by its code.
  m.SocialRefs.PendingPopup = popup;
  m.SocialRefs.InvitationalPopup = popup;
  social->PendingPrivateGamesPopupViewRef = popup;
  social->MavoPendingPrivateGamesPopupViewRef = popup;
  social->PendingInvitationalGamePopupViewRef = popup;
  m.PendingPopup.LeftArrow->OnClick().Add([social] { social->ShowNextGameInvitation(false); });
  m.PendingPopup.RightArrow->OnClick().Add([social] { social->ShowNextGameInvitation(true); });
  if (!m.Setup.Private->SocialMasterRef) m.Setup.Private->SocialMasterRef = social;

  MavoFlowMaster& flow = *m.Flow;
  flow.SocialMasterRef = social;
  flow.FirebaseNetworkMessageMasterRef = m.Social.Messages;
  flow.CompetitionMasterRef = m.Social.Competitions;
  flow.FacebookMasterRef = m.SocialRefs.Facebook;
  flow.CustomGameViewPrivateRef = m.Setup.Private;
  flow.CustomGameViewInvitationalRef = m.Setup.Invitational;
  flow.PendingPrivateGamesPopupViewRef = popup;

  // The table lobby's start-up initialises only its one set-up view; the private screen is reachable
  // all the same (the menu's private button), so its view starts with the social master it listens to.
  if (m.Settings->TypeOfLobby != BaseGameSettings::LobbyType::CustomGameOnly) {
    std::function<void()> socialStep = flow.InitSteps["socialMaster"];
    MavoCustomGameViewPrivate* privateView = m.Setup.Private;
    flow.InitSteps["socialMaster"] = [socialStep, privateView] {
      if (socialStep) socialStep();
      privateView->Init();
    };
  }

  m.Host->SocialMasterRef = social;
  m.Host->CompetitionMasterRef = m.Social.Competitions;
  m.Client->CompetitionMasterRef = m.Social.Competitions;
}

}  // namespace mavo_app
