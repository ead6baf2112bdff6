/*
 * Answers questions about the device and application from one mutex-guarded State, from AppPaths
 * and from the system. UniqueDeviceId tries the cached id first, then the device_id file, and
 * finally makes a new id. Bundle id and screen size are shared values that can be replaced while
 * the program runs.
 */
#include "platform/device/DeviceInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <mutex>

#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/crypto/SecureRandom.h"

namespace platform {
namespace {

struct State {
  std::mutex mutex;
  std::filesystem::path idFolder;  // the data folder the cached id belongs to
  std::string deviceId;
  std::string bundleId = "com.mavo.game";
  int width = 1080;
  int height = 1920;
};

State& Shared() {
  static State state;
  return state;
}

// Accepts 16 to 128 characters although new ids have 32. Upper-case digits count as damage.
bool LooksLikeId(const std::string& text) {
  return text.size() >= 16 && text.size() <= 128 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::string DeviceInfo::UniqueDeviceId() {
  const std::filesystem::path folder = AppPaths::DataDir();
  State& state = Shared();
  // Held through the file work below, so two threads on first use cannot create different ids.
  std::lock_guard lock(state.mutex);
  // The cache holds for one folder only; if the data folder changes, the id is looked up again
  // there.
  if (!state.deviceId.empty() && state.idFolder == folder) return state.deviceId;
  const std::filesystem::path file = folder / "device_id";
  std::error_code error;
  // With the error code this check does not throw; a failed check counts as a missing file and
  // leads to a new id.
  if (std::filesystem::exists(file, error)) {
    std::optional<std::string> stored = ReadWholeFile(file, 4096);
    std::string id = stored ? Trimmed(*stored) : "";
    if (LooksLikeId(id)) {
      state.deviceId = id;
      state.idFolder = folder;
      return id;
    }
    Log::Warning("device id file ", file.string(), " is damaged; making a new device id");
  }
  std::string id = SecureRandomHex(16);
  // A failed write is only logged. The id is still cached and returned, but a later run will not
  // find it.
  if (!WriteFileAtomic(file, id + "\n")) Log::Error("cannot keep the device id in ", file.string());
  state.deviceId = id;
  state.idFolder = folder;
  return id;
}

std::string DeviceInfo::PlatformName() { return "Linux"; }

std::string DeviceInfo::OperatingSystem() {
  struct utsname name {};
  if (::uname(&name) != 0) return "Linux";
  return std::string(name.sysname) + " " + name.release;
}

std::string DeviceInfo::DeviceType() { return "Desktop"; }

std::string DeviceInfo::DeviceModel() {
  std::optional<std::string> product = ReadWholeFile("/sys/class/dmi/id/product_name", 256);
  std::string model = product ? Trimmed(*product) : "";
  // Covers both an unreadable file and one holding nothing but blanks or line ends.
  return model.empty() ? "PC" : model;
}

std::string DeviceInfo::ProductName() { return "Mavo"; }

std::string DeviceInfo::AppVersion() { return MAVO_APP_VERSION; }

std::string DeviceInfo::BundleId() {
  std::lock_guard lock(Shared().mutex);
  return Shared().bundleId;
}

void DeviceInfo::SetBundleId(std::string bundleId) {
  std::lock_guard lock(Shared().mutex);
  Shared().bundleId = std::move(bundleId);
}

std::filesystem::path DeviceInfo::PersistentDataPath() { return AppPaths::DataDir(); }

int DeviceInfo::ScreenWidth() {
  std::lock_guard lock(Shared().mutex);
  return Shared().width;
}

int DeviceInfo::ScreenHeight() {
  std::lock_guard lock(Shared().mutex);
  return Shared().height;
}

void DeviceInfo::SetScreenSize(int width, int height) {
  // Both sizes are checked before either is stored, so 0 x 1920 leaves the old pair intact.
  if (width < 1 || height < 1) {
    Log::Warning("ignoring screen size ", width, "x", height);
    return;
  }
  std::lock_guard lock(Shared().mutex);
  Shared().width = width;
  Shared().height = height;
}

}  // namespace platform
