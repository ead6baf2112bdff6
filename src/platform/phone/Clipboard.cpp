/*
 * Keeps the last copied text and a history of copies in one mutex-guarded state, and passes text
 * to and from a backend when one is set. Backend functions are copied under the lock but called
 * after its release, so a backend may call back into the clipboard without deadlocking.
 */
#include "platform/phone/Clipboard.h"

#include <mutex>

namespace platform {
namespace {

struct State {
  std::mutex mutex;
  std::string text;
  Clipboard::Backend backend;
  std::vector<std::string> copied;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

void Clipboard::SetText(std::string text) {
  State& state = Shared();
  std::function<void(const std::string&)> setText;
  {
    std::lock_guard lock(state.mutex);
    state.copied.push_back(text);
    state.text = text;
    setText = state.backend.setText;
  }
  if (setText) setText(text);
}

std::string Clipboard::GetText() {
  State& state = Shared();
  std::function<std::optional<std::string>()> getText;
  {
    std::lock_guard lock(state.mutex);
    if (!state.backend.getText) return state.text;
    getText = state.backend.getText;
  }
  return getText().value_or("");
}

void Clipboard::SetBackend(Backend backend) {
  std::lock_guard lock(Shared().mutex);
  // Half a backend counts as none; otherwise copies and reads could go to different places.
  if (!backend.setText || !backend.getText) backend = {};
  Shared().backend = std::move(backend);
}

std::vector<std::string> Clipboard::CopiedTexts() {
  std::lock_guard lock(Shared().mutex);
  return Shared().copied;
}

void Clipboard::ResetForTests() {
  std::lock_guard lock(Shared().mutex);
  Shared().text.clear();
  Shared().copied.clear();
  Shared().backend = {};
}

}  // namespace platform
