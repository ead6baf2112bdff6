#pragma once
// The sync-code screen: the player copies or shares their own code so another device can take the
// account over, or types another device's code to take that account over. Three panels: loading,
// copy (own code shown) and entry.
#include <string>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "session/ports/IBaseSyncCodeView.h"

namespace platform::toolkit {
class InputField;
}

class BaseSyncCodeView : public platform::Component, public IBaseSyncCodeView {
public:
  // Scene data.
  platform::toolkit::NodeRef LoadingContainer;
  platform::toolkit::NodeRef CopyIDContainer;
  platform::toolkit::NodeRef EnterIDContainer;
  platform::toolkit::InputField* CopyIDInputField = nullptr;  // read-only
  platform::toolkit::InputField* EnterIDInputField = nullptr;

  Event<const std::string& /*code*/> ESyncAccountPressed;
  Event<const std::string& /*code*/> EShareSyncIDPressed;

  void Init();
  void SetLoading(bool isLoading);
  void Fill(const std::string& syncID);
  void EnterIDPressed() override;
  void CopySyncIDPressed();
  void ShareSyncIDPressed();
  void SyncAccountPressed();

  const std::string& ShownCode() const;

private:
  void ShowPanels(bool loading, bool copy, bool enter);
};
