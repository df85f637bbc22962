// The thread the host names its audio thread: it runs the calls CLAP reserves for the
// audio thread (start/stop processing, process, flush while active), one at a time, while
// the calling main thread waits for each to finish.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>

namespace quorvel::host
{

class AudioThread
{
public:
  AudioThread();
  ~AudioThread();
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  // Runs task on the audio thread and returns when it has finished. The task is passed
  // by reference, so nothing is allocated or copied per call.
  template <typename Task>
  void Run(Task&& task)
  {
    using T = std::remove_reference_t<Task>;
    RunErased([](void* t) { (*static_cast<T*>(t))(); }, static_cast<void*>(&task));
  }

  std::thread::id Id() const { return mThread.get_id(); }
  bool IsCurrent() const { return std::this_thread::get_id() == Id(); }

private:
  void RunErased(void (*fn)(void*), void* ctx);
  void Loop();

  std::mutex mMutex;
  std::condition_variable mWake;
  void (*mTaskFn)(void*) = nullptr;
  void* mTaskCtx = nullptr;
  bool mTaskDone = false;
  bool mQuit = false;
  std::thread mThread; // last: starts once the members above exist
};

} // namespace quorvel::host
