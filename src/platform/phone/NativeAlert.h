#pragma once
// The phone's native alert dialog. Show() returns at once with a request that the UI layer draws as
// a modal; the UI reports the player's choice with Press(). A button's action never runs inside
// Press(): it is queued for the main thread, which runs it in MainThreadActions::Drain().
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AlertButton {
  std::string text;
  std::function<void()> action;  // may be empty
};

struct AlertRequest {
  int id = 0;
  std::string title;
  std::string message;
  AlertButton positive;
  std::optional<AlertButton> negative;
  bool cancelable = false;
};

enum class AlertChoice { Positive, Negative, Cancel };

class NativeAlert {
public:
  // Records the request, tells the listener, returns its id.
  static int Show(std::string title, std::string message, AlertButton positive,
                  std::optional<AlertButton> negative = std::nullopt, bool cancelable = false);

  // The UI's answer. Closes the dialog and queues the chosen button's action. Refused (false, logged)
  // for an unknown or closed id, a negative choice without a negative button, and a cancel of a
  // dialog that is not cancelable. A cancel runs no action.
  static bool Press(int id, AlertChoice choice);

  // Dialogs shown and not yet answered, oldest first.
  static std::vector<AlertRequest> Open();
  // Called on the showing thread for every new dialog (the UI opens its modal); none to remove.
  static void SetListener(std::function<void(const AlertRequest&)> listener);

  // Recorder for tests: every dialog shown, and every answer, in order.
  static std::vector<AlertRequest> Shown();
  static std::vector<std::pair<int, AlertChoice>> Answers();
  static void ResetForTests();
};

// Work handed to the main thread by the phone stand-ins. Post from any thread; the app calls Drain()
// once a frame on the main thread. An exception from an action is logged and the rest still run.
class MainThreadActions {
public:
  static void Post(std::function<void()> action);
  // Runs what was queued before the call (actions posted while draining wait for the next drain).
  static std::size_t Drain();
  static std::size_t Pending();
};

}  // namespace platform
