/*
 * Tracks alert dialogs from Show to Press and hands the chosen button's action to a separate
 * main-thread queue. Show records the request and then calls the listener; Press checks the
 * choice, closes the dialog and posts the action, which runs at a later Drain. Dialogs and queue
 * each have their own mutex, and the two are not held together. Listeners and actions run with
 * neither held, so they may call back into these classes.
 */
#include "platform/phone/NativeAlert.h"

#include <algorithm>
#include <deque>
#include <exception>

#include "platform/base/Log.h"

namespace platform {
namespace {

// The open list shrinks as dialogs are answered, while shown and answers only grow until a reset.
struct AlertState {
  std::mutex mutex;
  int nextId = 1;
  std::vector<AlertRequest> open;
  std::vector<AlertRequest> shown;
  std::vector<std::pair<int, AlertChoice>> answers;
  std::function<void(const AlertRequest&)> listener;
};

AlertState& Alerts() {
  static AlertState state;
  return state;
}

struct QueueState {
  std::mutex mutex;
  std::deque<std::function<void()>> actions;
};

QueueState& Queue() {
  static QueueState state;
  return state;
}

const char* ToString(AlertChoice choice) {
  switch (choice) {
    case AlertChoice::Positive: return "positive";
    case AlertChoice::Negative: return "negative";
    case AlertChoice::Cancel: return "cancel";
  }
  return "?";
}

}  // namespace

int NativeAlert::Show(std::string title, std::string message, AlertButton positive, std::optional<AlertButton> negative,
                      bool cancelable) {
  AlertState& state = Alerts();
  AlertRequest request;
  std::function<void(const AlertRequest&)> listener;
  {
    std::lock_guard lock(state.mutex);
    request = AlertRequest{state.nextId++, std::move(title), std::move(message), std::move(positive), std::move(negative),
                           cancelable};
    state.open.push_back(request);
    state.shown.push_back(request);
    listener = state.listener;
  }
  // The dialog is already in the open list, so the listener may answer it at once with Press. It
  // gets the local copy, because the list can change once the lock is released.
  if (listener) listener(request);
  return request.id;
}

bool NativeAlert::Press(int id, AlertChoice choice) {
  AlertState& state = Alerts();
  std::function<void()> action;
  {
    std::lock_guard lock(state.mutex);
    auto it = std::find_if(state.open.begin(), state.open.end(), [id](const AlertRequest& r) { return r.id == id; });
    // The first rule that fails gives the reason. A refusal changes nothing, so the dialog stays
    // open for another choice.
    const char* refusal = nullptr;
    if (it == state.open.end())
      refusal = "no such open dialog";
    else if (choice == AlertChoice::Negative && !it->negative)
      refusal = "the dialog has no negative button";
    else if (choice == AlertChoice::Cancel && !it->cancelable)
      refusal = "the dialog cannot be cancelled";
    if (refusal) {
      Log::Warning("alert dialog ", id, ": ", ToString(choice), " refused: ", refusal);
      return false;
    }
    // The action is copied out before the erase below, which destroys the request that holds it. A
    // cancel leaves it empty, so nothing is posted.
    if (choice == AlertChoice::Positive) action = it->positive.action;
    if (choice == AlertChoice::Negative) action = it->negative->action;
    state.open.erase(it);
    state.answers.emplace_back(id, choice);
  }
  if (action) MainThreadActions::Post(std::move(action));
  return true;
}

std::vector<AlertRequest> NativeAlert::Open() {
  std::lock_guard lock(Alerts().mutex);
  return Alerts().open;
}

void NativeAlert::SetListener(std::function<void(const AlertRequest&)> listener) {
  std::lock_guard lock(Alerts().mutex);
  Alerts().listener = std::move(listener);
}

std::vector<AlertRequest> NativeAlert::Shown() {
  std::lock_guard lock(Alerts().mutex);
  return Alerts().shown;
}

std::vector<std::pair<int, AlertChoice>> NativeAlert::Answers() {
  std::lock_guard lock(Alerts().mutex);
  return Alerts().answers;
}

// The id counter is not reset, so an id from before the reset cannot match a later dialog.
void NativeAlert::ResetForTests() {
  {
    std::lock_guard lock(Alerts().mutex);
    Alerts().open.clear();
    Alerts().shown.clear();
    Alerts().answers.clear();
    Alerts().listener = nullptr;
  }
  std::lock_guard lock(Queue().mutex);
  Queue().actions.clear();
}

void MainThreadActions::Post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(Queue().mutex);
  Queue().actions.push_back(std::move(action));
}

std::size_t MainThreadActions::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(Queue().mutex);
    // Swapping empties the queue in one step and lets the actions run unlocked. If A posts B while
    // running, B lands in the emptied queue and this loop does not reach it.
    batch.swap(Queue().actions);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& error) {
      Log::Error("main-thread action failed: ", error.what());
    } catch (...) {
      Log::Error("main-thread action failed with an unknown exception");
    }
  }
  // Actions that threw are counted too.
  return batch.size();
}

std::size_t MainThreadActions::Pending() {
  std::lock_guard lock(Queue().mutex);
  return Queue().actions.size();
}

}  // namespace platform
