#pragma once
// The native share sheet. The desktop has none: the request is recorded, its text goes to the
// clipboard, and the UI (through the listener) can tell the player it was copied.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ShareRequest {
  std::string body;
  std::optional<std::string> filePath;
  std::optional<std::string> url;
  std::string subject;
  std::string mimeType;
  bool chooser = false;
  std::string chooserTitle;
};

class ShareSheet {
public:
  // Copies the body (and the url, when given and not already in the body) to the clipboard.
  static void Share(ShareRequest request);

  // Called on the calling thread after every share (a toast, for instance); none to remove.
  static void SetListener(std::function<void(const ShareRequest&)> listener);

  // Recorder for tests.
  static std::vector<ShareRequest> Requests();
  static void ResetForTests();
};

}  // namespace platform
