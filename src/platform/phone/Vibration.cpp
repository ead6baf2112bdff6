/*
 * Counts requests in one atomic integer, so calls from several threads are not lost.
 */
#include "platform/phone/Vibration.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<int> g_count{0};
}

void Vibration::Vibrate() { ++g_count; }
int Vibration::Count() { return g_count.load(); }
void Vibration::ResetForTests() { g_count = 0; }

}  // namespace platform
