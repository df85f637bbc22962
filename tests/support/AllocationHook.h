// The test program's replacement of the global operator new, which the
// loaded module uses too: it counts allocations made on one chosen thread,
// and can make the n-th allocation on the calling thread fail.
#pragma once

#include <cstddef>
#include <thread>

namespace alloc_hook
{

// Counts every allocation made on this thread from now on.
void WatchThread(std::thread::id thread);
void StopWatching();
size_t WatchedAllocations();

// The n-th allocation from now on this thread throws std::bad_alloc (n >= 1); 0 disarms.
void FailNthAllocation(int n);
// Whether the armed failure has happened.
bool FailureHappened();

} // namespace alloc_hook
