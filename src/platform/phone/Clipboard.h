#pragma once
// The system clipboard: in memory, unless the renderer plugs the window system's clipboard in.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Clipboard {
public:
  static void SetText(std::string text);
  // The clipboard's text; "" when it holds none.
  static std::string GetText();

  // Where the text really goes (the SDL clipboard once a window exists). Both functions or neither;
  // an empty backend goes back to the in-memory clipboard.
  struct Backend {
    std::function<void(const std::string&)> setText;
    std::function<std::optional<std::string>()> getText;
  };
  static void SetBackend(Backend backend);

  // Recorder for tests: every text copied, in order.
  static std::vector<std::string> CopiedTexts();
  static void ResetForTests();
};

}  // namespace platform
