#pragma once
// Follows every web request a component starts, so a test can step the game clock without it running
// ahead of the network: before each frame, every request in flight is waited for in real time. Game time
// then advances only by the frame steps, whatever the load on the machine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "services/ServiceAddress.h"

namespace services_test {

class HttpFollower {
public:
  explicit HttpFollower(platform::HeadlessRunner& runner) : _runner(runner) {}

  HttpGetter Getter();
  const std::vector<std::string>& Urls() const { return *_urls; }
  void WaitForAll();

  void Step(double frameStep = platform::HeadlessRunner::kDefaultFrameStep);
  // Frames until game time has advanced by seconds.
  void RunFor(double seconds, double frameStep = platform::HeadlessRunner::kDefaultFrameStep);
  // Frames until done() holds (checked before each frame); false after frameLimit frames.
  bool RunUntil(const std::function<bool()>& done, int frameLimit = 20000,
                double frameStep = platform::HeadlessRunner::kDefaultFrameStep);

private:
  platform::HeadlessRunner& _runner;
  std::shared_ptr<std::vector<std::string>> _urls = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<platform::HttpHandle>> _handles = std::make_shared<std::vector<platform::HttpHandle>>();
};

}  // namespace services_test
