#pragma once
// A periodic callback on a thread of its own. The next call comes one period after the
// previous call has returned, so calls never overlap and missed ticks are not made up.
// The platform layer implements Create.

#include <cstdint>
#include <functional>

namespace iplug
{

class Timer;
using ITimerFunction = std::function<void(Timer& timer)>;

class Timer
{
public:
  // A running timer whose first call comes one period from now; the caller owns it and
  // deleting it stops it. Answers null for an empty function, or when no thread could be
  // started.
  static Timer* Create(ITimerFunction func, uint32_t intervalMs);

  virtual ~Timer() = default;

  // Ends the calls; callable from any thread, any number of times. From another thread
  // it waits for a running call to return; from inside the callback it returns at once
  // and the running call completes.
  virtual void Stop() = 0;

protected:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
};

} // namespace iplug
