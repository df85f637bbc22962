// Polls a condition with a generous limit: timer tests judge what happened,
// never how fast, on machines that are shared and noisy.
#pragma once

#include <chrono>
#include <thread>

// Waits until pred holds, at most limit; answers whether it held. The limit only ends a
// wait that failed: a machine busy with other work, or a sanitizer, may take seconds.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::steady_clock::duration limit = std::chrono::seconds(10))
{
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred())
  {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
