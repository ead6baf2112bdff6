/*
 * Gathers app, device and account facts into one record and flattens it to labelled text for a
 * support request. The three login ids sit in static strings shared by the whole program:
 * SetUserDataPointers replaces them together and GetSupportData copies them, so a record made
 * earlier keeps the ids it had. ToString reads nothing but the record itself, so it gives the same
 * text whenever it is called.
 */
#include "backend/layer/SupportData.h"

#include "core/BaseGameSettings.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemTimeSource.h"

std::string SupportData::_deviceID;
std::string SupportData::_facebookID;
std::string SupportData::_platformID;

void SupportData::SetUserDataPointers(const std::string& anonimousFirebaseUserID, const std::string& facebookFirebaseUserID,
                                      const std::string& platformID) {
  // These are copies, despite the method's name: a later change to the caller's strings is not
  // seen until the next call.
  _deviceID = anonimousFirebaseUserID;
  _facebookID = facebookFirebaseUserID;
  _platformID = platformID;
}

SupportData SupportData::GetSupportData(const std::string& playerFullName, const std::string& playerDatabaseID,
                                        bool hasFacebookLogin, bool hasPlatformLogin, const std::string& subject) {
  const platform::Engine* engine = platform::Engine::Current();
  const BaseGameSettings* settings = BaseGameSettings::Instance;
  SupportData data;
  // With no current engine the system time source supplies the time, so a record can still be made
  // then.
  data.UTCTime = platform::CivilTime::FromTicks(engine ? engine->GetClock().UtcNowTicks()
                                                       : platform::SystemTimeSource::Instance().UtcNowTicks());
  data.GameName = platform::DeviceInfo::ProductName();
  // Settings may be null: the bundle id and OS then stay empty and both build flags count as
  // false.
  data.BundleID = settings ? settings->BundleID : std::string();
  data.GameVersion = platform::DeviceInfo::AppVersion();
  data.IsFacebookBuild = settings && settings->IsFacebookBuild;
  data.PlayerName = playerFullName;
  data.FirebaseID = playerDatabaseID;
  data.HasFacebookLogin = hasFacebookLogin;
  data.HasPlatformLogin = hasPlatformLogin;
  data.DeviceID = _deviceID;
  data.FacebookID = _facebookID;
  data.PlatformID = _platformID;
  data.DeviceType = platform::DeviceInfo::DeviceType();
  data.DeviceModel = platform::DeviceInfo::DeviceModel();
  data.OS = settings ? settings->OperatingSystem : std::string();
  data.ExtraData = "";
  // A product name "Game" on an Amazon build with the subject "Login" gives "Game Android Amazon -
  // Login"; an empty subject adds no dash.
  data.EmailSubject = data.GameName + (settings && settings->IsAmazonBuild ? " Android Amazon" : " Android");
  if (!subject.empty()) data.EmailSubject += " - " + subject;
  return data;
}

std::string SupportData::ToString() const {
  const auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
  std::string text;
  // An empty value still leaves its label, as in "Device ID: ; ", so the set and order of entries
  // stay fixed.
  const auto entry = [&text](const char* label, const std::string& value) {
    text += label;
    text += ": ";
    text += value;
    text += "; ";
  };
  entry("Location", "in-game");
  entry("UTC Time", UTCTime.DateTimeText());
  entry("Game Name", GameName);
  entry("Bundle Identifier", BundleID);
  entry("Game Version", GameVersion);
  entry("Is Facebook Build", flag(IsFacebookBuild));
  entry("Player Name", PlayerName);
  entry("Firebase ID", FirebaseID);
  entry("Device ID", DeviceID);
  entry("Facebook ID", FacebookID);
  entry("Platform ID", PlatformID);
  entry("Connects With Facebook", flag(HasFacebookLogin));
  entry("Connects With Platform", flag(HasPlatformLogin));
  entry("Device Type", DeviceType);
  entry("Device Model", DeviceModel);
  entry("OS", OS);
  text += "Email Subject: ~*~" + EmailSubject + "~*~; ";
  entry("Extra Data", ExtraData);
  return text;
}
