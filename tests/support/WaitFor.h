// Polls a condition with a generous limit: tests judge what happened, never how fast, on
// machines that are shared and noisy.
#pragma once

#include <chrono>
#include <thread>

// How long a test waits for what must come: a loaded machine running a sanitizer build
// may take tens of seconds where a quiet one takes milliseconds. The limit only ends a
// wait that failed.
inline constexpr std::chrono::seconds kPatience{60};

// Waits until pred holds, at most limit; answers whether it held.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::steady_clock::duration limit = kPatience)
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
