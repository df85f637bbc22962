/*
 * Replaces the global allocation operators for the whole test program, so every plain and nothrow
 * form, scalar and array, runs through Allocate. Allocate counts allocations made on a watched
 * thread and can throw on a chosen allocation of the calling thread. Memory comes from malloc, and
 * every replaced delete form returns it with free. WatchThread resets the count and starts
 * counting, and StopWatching ends it. FailNthAllocation arms a countdown for the calling thread,
 * and FailureHappened reports whether that countdown fired.
 */
#include "AllocationHook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<std::thread::id> gWatched{};
std::atomic<bool> gWatching{false};
std::atomic<size_t> gWatchedCount{0};
// Kept per thread, so arming a failure on one thread never makes another thread's allocation fail.
thread_local int tFailCountdown = 0;
thread_local bool tFailed = false;

void* Allocate(size_t size)
{
  if (gWatching.load(std::memory_order_relaxed) && std::this_thread::get_id() == gWatched.load())
    gWatchedCount.fetch_add(1);
  // Counting comes before the countdown, so an allocation made to fail is still counted; n = 1
  // fails the very next allocation and then leaves the countdown at zero, disarmed.
  if (tFailCountdown > 0 && --tFailCountdown == 0)
  {
    tFailed = true;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, so a zero-size request asks for one byte rather than being taken as
  // out of memory.
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

} // namespace

namespace alloc_hook
{

void WatchThread(std::thread::id thread)
{
  gWatched = thread;
  gWatchedCount = 0;
  gWatching = true;
}

void StopWatching()
{
  gWatching = false;
}
size_t WatchedAllocations()
{
  return gWatchedCount.load();
}

void FailNthAllocation(int n)
{
  tFailCountdown = n;
  tFailed = false;
}

bool FailureHappened()
{
  return tFailed;
}

} // namespace alloc_hook

// Every plain form is replaced, so each allocation and its release meet the same pair.
void* operator new(size_t size)
{
  return Allocate(size);
}
void* operator new[](size_t size)
{
  return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
  try
  {
    return Allocate(size);
  }
  catch (...)
  {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
  return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
  std::free(p);
}
