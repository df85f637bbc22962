/*
 * Hands one task at a time to a worker thread through a mutex-guarded function pointer and
 * context, and blocks the caller until the worker marks it done.
 */
#include "tools/host/AudioThread.h"

namespace quorvel::host
{

AudioThread::AudioThread()
  : mThread([this] { Loop(); })
{}

AudioThread::~AudioThread()
{
  {
    std::lock_guard lock(mMutex);
    mQuit = true;
  }
  mWake.notify_all();
  mThread.join();
}

void AudioThread::RunErased(void (*fn)(void*), void* ctx)
{
  if (IsCurrent())
  {
    fn(ctx);
    return;
  }
  std::unique_lock lock(mMutex);
  mTaskFn = fn;
  mTaskCtx = ctx;
  mTaskDone = false;
  mWake.notify_all();
  mWake.wait(lock, [this] { return mTaskDone; });
}

void AudioThread::Loop()
{
  std::unique_lock lock(mMutex);
  for (;;)
  {
    mWake.wait(lock, [this] { return mQuit || mTaskFn != nullptr; });
    // Quit is honoured only when no task is waiting, so a queued task still runs before the thread
    // exits.
    if (mTaskFn == nullptr)
      return;
    auto fn = mTaskFn;
    auto* ctx = mTaskCtx;
    lock.unlock();
    fn(ctx);
    lock.lock();
    mTaskFn = nullptr;
    mTaskDone = true;
    mWake.notify_all();
  }
}

} // namespace quorvel::host
