#pragma once
// A view that lays itself out differently on screens close to square.
class INarrowScreenView {
public:
  virtual ~INarrowScreenView() = default;
  // bufferSize: how much longer the screen is than 16:9, in pixels (negative when squarer).
  virtual void SetNarrowOrWideScreen(bool isNarrow, float bufferSize) = 0;
};
