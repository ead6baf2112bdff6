#pragma once
// Device vibration. The desktop cannot vibrate; each request is counted so tests can read it.
namespace platform {

class Vibration {
public:
  static void Vibrate();
  static int Count();
  static void ResetForTests();
};

}  // namespace platform
