#pragma once
// Device and application information, as the phone platform reported it; desktop values here.
#include <filesystem>
#include <string>

namespace platform {

class DeviceInfo {
public:
  // A random identifier (32 lower-case hex characters) made on first use and kept in the data folder
  // ("device_id"), so it stays the same across runs. A missing or damaged file gets a new identifier.
  static std::string UniqueDeviceId();

  static std::string PlatformName();     // "Linux"
  static std::string OperatingSystem();  // kernel name and release, e.g. "Linux 6.1.0-18-amd64"
  static std::string DeviceType();       // "Desktop"
  static std::string DeviceModel();      // the machine's product name, or "PC"
  static std::string ProductName();      // "Mavo"

  // Three numbers separated by dots ("1.0.0"), from the build.
  static std::string AppVersion();
  static std::string BundleId();  // "com.mavo.game" unless set
  static void SetBundleId(std::string bundleId);

  static std::filesystem::path PersistentDataPath();

  // Screen size in pixels (portrait 1080 x 1920 until the window or a test sets it). Sizes below 1
  // are refused with a warning.
  static int ScreenWidth();
  static int ScreenHeight();
  static void SetScreenSize(int width, int height);
};

}  // namespace platform
