#pragma once
// The phases of one frame, in the order Engine::Frame runs them.

namespace platform {

enum class FramePhase {
  None,             // between frames
  Clocks,           // game time advances
  Start,            // Start of components that became active and enabled before this frame
  FixedUpdate,      // zero or more fixed steps
  Update,           // Update of started, active components in creation order
  LateUpdate,       // LateUpdate, same order
  MainThreadQueue,  // work posted from other threads
  Routines,         // routines whose wait is over resume
  DelayedCalls,     // due named delayed calls fire, in due-time order
  SceneLoading,     // asynchronous scene loads progress and activate
  EndOfFrame,       // routines waiting for the end of the frame resume
};

const char* ToString(FramePhase phase);

}  // namespace platform
