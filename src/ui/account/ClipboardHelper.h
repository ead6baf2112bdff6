#pragma once
// Static access to the system clipboard.
#include <string>

class ClipboardHelper {
public:
  static void CopyToClipboard(const std::string& s);
  // "" when the clipboard holds no text.
  static std::string PasteFromClipboard();
};
