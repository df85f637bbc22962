// The process's threads as the kernel lists them, for tests that watch a thread start
// and end.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <thread>

// The ids of the process's threads. ThreadSanitizer's runtime starts a thread of its own
// with the process's first thread: the first call makes and joins one, so that the
// runtime's thread is there before any listing and never shows as new.
inline std::set<std::string> ThreadIds()
{
  [[maybe_unused]] static const bool runtimeThreadsStarted = [] {
    std::thread([] {}).join();
    return true;
  }();
  std::set<std::string> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ids.insert(task.path().filename().string());
  return ids;
}
