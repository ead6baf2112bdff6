#pragma once
// The diagnostic record that goes with a support request: the app, the device and the account's ids.
// It carries backend ids (never credentials). ToString gives the text the support request holds.
#include <string>

#include "platform/engine/CivilTime.h"

class SupportData {
public:
  platform::CivilTime UTCTime;  // when the record was made (UTC)
  std::string GameName;         // the application's product name
  std::string BundleID;
  std::string GameVersion;
  bool IsFacebookBuild = false;
  std::string PlayerName;
  std::string FirebaseID;  // the player's user-document id
  bool HasFacebookLogin = false;
  bool HasPlatformLogin = false;
  std::string DeviceType;  // the name of the engine's kind of device
  std::string DeviceModel;
  std::string OS;
  std::string EmailSubject;
  std::string ExtraData;
  std::string DeviceID;
  std::string FacebookID;
  std::string PlatformID;

  // Called by the login flow when it learns the three ids; empty until then.
  static void SetUserDataPointers(const std::string& anonimousFirebaseUserID, const std::string& facebookFirebaseUserID,
                                  const std::string& platformID);
  static SupportData GetSupportData(const std::string& playerFullName, const std::string& playerDatabaseID,
                                    bool hasFacebookLogin, bool hasPlatformLogin, const std::string& subject);
  // "Location: in-game; UTC Time: ...; ..." with the subject as "Email Subject: ~*~subject~*~; ".
  std::string ToString() const;

private:
  static std::string _deviceID;
  static std::string _facebookID;
  static std::string _platformID;
};
