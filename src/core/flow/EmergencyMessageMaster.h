#pragma once
// Fetches the remote emergency notice once per start and shows it when it targets this build.
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/RoutineHandle.h"
#include "ui/popups/EmergencyMessage.h"

class BaseEmergencyPopup;

class EmergencyMessageMaster : public platform::Component {
public:
  // Scene data.
  std::string EmergencyMessageURL;
  std::string VersionNumber;
  std::string VersionName;
  BaseEmergencyPopup* EmergencyPopup = nullptr;

  platform::RoutineHandle GetEmergencyMessage();

  // The notice read from its JSON document; none and the reason in error for a document that is not one.
  static std::optional<EmergencyMessage> Parse(const std::string& text, std::string& error);
  // Whether the notice is meant for this build: both version texts listed and at least one language.
  bool TargetsThisBuild(const EmergencyMessage& message) const;
  // Reads, checks and shows; every failure is one warning line. True when shown.
  bool HandleDocument(const std::string& text);

private:
  platform::Routine GetEmergencyMessageCR();
};
