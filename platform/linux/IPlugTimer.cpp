// Linux timer: each timer owns a worker whose thread sleeps on a condition variable until
// a steady-clock deadline, so a stop wakes it at once and no tick is polled for. The worker
// and its thread share a reference-counted state, which lets a callback stop or delete its
// own timer: the thread is detached and finishes with the state it still holds.

#include "IPlugTimer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace iplug
{

class LinuxTimerWorker
{
public:
  LinuxTimerWorker(std::function<void()> callback, std::chrono::milliseconds period);
  ~LinuxTimerWorker();

  LinuxTimerWorker(const LinuxTimerWorker&) = delete;
  LinuxTimerWorker& operator=(const LinuxTimerWorker&) = delete;

  // Launches the thread. Kept apart from the constructor so that the owner is complete
  // before its callback can run, however short the period.
  void Start();
  void Stop();

private:
  struct State
  {
    // Spelled out: clang 14, which builds the fuzz targets, lacks aggregate init with parentheses.
    State(std::function<void()> cb, int64_t period)
      : callback(std::move(cb)),
        periodMs(period)
    {}

    std::function<void()> callback;
    int64_t periodMs;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread::id loopThread; // lets Stop recognise a call from the callback
  };

  static void TimerWorkerLoop(std::shared_ptr<State> state);
  static void RequestStop(State& state);
  bool OnLoopThread() const;

  // Set once in the constructor and kept until destruction, so Stop may read it unlocked.
  const std::shared_ptr<State> mState;
  std::thread mThread;
  std::mutex mStopMutex;
  bool mStopped = false;
};

LinuxTimerWorker::LinuxTimerWorker(std::function<void()> callback, std::chrono::milliseconds period)
  : mState(std::make_shared<State>(std::move(callback), period.count()))
{}

LinuxTimerWorker::~LinuxTimerWorker()
{
  Stop();
}

void LinuxTimerWorker::Start()
{
  // The loop takes the state's lock before its first wait: held here until the handle is
  // assigned, no callback can run before this call is done with the worker. A callback
  // may stop or delete its timer at once, and then finds the thread handle in place.
  std::lock_guard lock(mState->mutex);
  mThread = std::thread(TimerWorkerLoop, mState);
}

void LinuxTimerWorker::RequestStop(State& state)
{
  {
    std::lock_guard lock(state.mutex);
    state.stop = true;
  }
  state.wake.notify_all();
}

bool LinuxTimerWorker::OnLoopThread() const
{
  std::lock_guard lock(mState->mutex);
  return mState->loopThread == std::this_thread::get_id();
}

void LinuxTimerWorker::Stop()
{
  const bool fromOwnThread = OnLoopThread();
  std::unique_lock guard(mStopMutex, std::defer_lock);
  if (fromOwnThread)
  {
    // Another thread may hold the lock while it joins this very thread: waiting for it
    // would never end. The stop flag is all this call needs to add; that thread joins.
    if (!guard.try_lock())
    {
      RequestStop(*mState);
      return;
    }
  }
  else
  {
    guard.lock();
  }

  if (mStopped)
    return;
  mStopped = true;
  RequestStop(*mState);

  if (mThread.joinable())
  {
    if (fromOwnThread)
      mThread.detach();
    else
      mThread.join();
  }
}

void LinuxTimerWorker::TimerWorkerLoop(std::shared_ptr<State> state)
{
  const std::chrono::milliseconds period(state->periodMs);

  std::unique_lock lock(state->mutex);
  state->loopThread = std::this_thread::get_id();
  while (!state->stop)
  {
    // The predicate sends a notification or a spurious wake-up back to waiting for the
    // same deadline unless a stop was asked for.
    const auto deadline = std::chrono::steady_clock::now() + period;
    if (state->wake.wait_until(lock, deadline, [&] { return state->stop; }))
      break;

    lock.unlock();
    state->callback();
    lock.lock();
  }
}

class Timer_impl final : public Timer
{
public:
  Timer_impl(ITimerFunction func, uint32_t intervalMs);
  ~Timer_impl() override;

  void Stop() override;

private:
  // Shared with the worker's callback: a callback that deletes its own timer keeps
  // running the function it is inside until it returns.
  std::shared_ptr<const ITimerFunction> mFunc;
  std::unique_ptr<LinuxTimerWorker> mWorker;
};

Timer_impl::Timer_impl(ITimerFunction func, uint32_t intervalMs)
  : mFunc(std::make_shared<const ITimerFunction>(std::move(func))),
    mWorker(std::make_unique<LinuxTimerWorker>([this, func = mFunc] { (*func)(*this); },
                                               std::chrono::milliseconds(intervalMs)))
{
  mWorker->Start();
}

Timer_impl::~Timer_impl()
{
  Stop();
  mWorker.reset();
}

void Timer_impl::Stop()
{
  if (mWorker)
    mWorker->Stop();
}

Timer* Timer::Create(ITimerFunction func, uint32_t intervalMs)
{
  if (!func)
    return nullptr;
  try
  {
    return new Timer_impl(std::move(func), intervalMs);
  }
  catch (...)
  {
    // No memory or no thread to be had: the caller sees no timer rather than an exception.
    return nullptr;
  }
}

} // namespace iplug
