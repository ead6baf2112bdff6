#pragma once
// Invitations and joining in the main scene: the pending-invitation popup, handed to the social master,
// and the references through which the flow controller, the host and the player client reach the social
// master, the message master and the competitions.
namespace platform::toolkit {
class Stage;
}
struct MainScene;

namespace mavo_app {

// After the social side, the setup screens, the session and the flow controller are made.
void BuildInvitationScene(MainScene& m, platform::toolkit::Stage& stage);

}  // namespace mavo_app
