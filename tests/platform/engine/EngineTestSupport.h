#pragma once
// Shared fixtures for the engine tests: a journal of callbacks and a component that writes to it.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"

namespace engine_test {

// Lines in order; Take() returns them joined with ", " and starts afresh.
class Journal {
public:
  void Add(std::string line) { _lines.push_back(std::move(line)); }
  std::string Take() {
    std::string text;
    for (const auto& line : _lines) text += (text.empty() ? "" : ", ") + line;
    _lines.clear();
    return text;
  }

  // Like Take, without the lines equal to any of `skip` (frame marks, Start lines...).
  std::string TakeWithout(std::initializer_list<std::string_view> skip) {
    std::vector<std::string> kept;
    for (auto& line : _lines)
      if (std::find(skip.begin(), skip.end(), line) == skip.end()) kept.push_back(std::move(line));
    _lines = std::move(kept);
    return Take();
  }

private:
  std::vector<std::string> _lines;
};

// Records "<Callback> <tag>" for every lifecycle callback; each callback can also run a hook.
class Probe : public platform::Component {
public:
  Probe(Journal& journal, std::string tag, bool recordFrames = true)
      : _journal(journal), _tag(std::move(tag)), _recordFrames(recordFrames) {}

  std::function<void()> onAwake, onEnable, onStart, onFixedUpdate, onUpdate, onLateUpdate, onDisable, onDestroy;
  std::function<void(bool)> onFocus, onPause;
  std::function<void()> onQuit;
  int value = 0;  // a field a builder sets before Awake

  const std::string& Tag() const { return _tag; }

protected:
  void Awake() override { Record("Awake", onAwake); }
  void OnEnable() override { Record("OnEnable", onEnable); }
  void Start() override { Record("Start", onStart); }
  void FixedUpdate() override { RecordFrame("FixedUpdate", onFixedUpdate); }
  void Update() override { RecordFrame("Update", onUpdate); }
  void LateUpdate() override { RecordFrame("LateUpdate", onLateUpdate); }
  void OnDisable() override { Record("OnDisable", onDisable); }
  void OnDestroy() override { Record("OnDestroy", onDestroy); }
  void OnApplicationFocus(bool focus) override {
    _journal.Add("Focus" + std::string(focus ? "+ " : "- ") + _tag);
    if (onFocus) onFocus(focus);
  }
  void OnApplicationPause(bool paused) override {
    _journal.Add("Pause" + std::string(paused ? "+ " : "- ") + _tag);
    if (onPause) onPause(paused);
  }
  void OnApplicationQuit() override { Record("Quit", onQuit); }

private:
  void Record(const char* callback, const std::function<void()>& hook) {
    _journal.Add(std::string(callback) + " " + _tag);
    if (hook) hook();
  }
  void RecordFrame(const char* callback, const std::function<void()>& hook) {
    if (_recordFrames) _journal.Add(std::string(callback) + " " + _tag);
    if (hook) hook();
  }

  Journal& _journal;
  std::string _tag;
  bool _recordFrames;
};

// A runner whose fixed step is long enough never to fire (tests that want it set it), and helpers.
struct EngineFixture {
  EngineFixture() { Clock().SetFixedDeltaTime(1000); }

  platform::Engine& Engine() { return runner.GetEngine(); }
  platform::Scene& Scene() { return runner.GetScene(); }
  platform::Clock& Clock() { return runner.GetEngine().GetClock(); }

  // A root (or child of parent) object named tag, with one Probe tagged tag.
  Probe& AddProbe(const std::string& tag, platform::GameObject* parent = nullptr, bool recordFrames = true) {
    return Scene().CreateObject(tag, parent).AddComponent<Probe>(journal, tag, recordFrames);
  }
  // Runs one frame and puts a "|" in the journal before it, so expectations show frame boundaries.
  void Frame(double dt = 0.25) {
    journal.Add("|");
    runner.Step(dt);
  }

  Journal journal;  // outlives the runner: shutdown still writes OnDisable/OnDestroy lines
  platform::HeadlessRunner runner;
};

}  // namespace engine_test
