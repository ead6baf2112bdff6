/*
 * Forwards clipboard reads and writes straight to the platform, keeping no copy.
 */
#include "ui/account/ClipboardHelper.h"

#include "platform/phone/Clipboard.h"

void ClipboardHelper::CopyToClipboard(const std::string& s) { platform::Clipboard::SetText(s); }

std::string ClipboardHelper::PasteFromClipboard() { return platform::Clipboard::GetText(); }
