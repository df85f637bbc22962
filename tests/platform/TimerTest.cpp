// The timer thread: first call, spacing, overlap and every way of stopping. Lower bounds
// on spacing are exact (the wait starts after a call returns); how late a call may come
// on a shared, busy machine is no test's business.

#include "IPlugTimer.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using iplug::Timer;

std::unique_ptr<Timer> MakeTimer(iplug::ITimerFunction func, uint32_t intervalMs)
{
  return std::unique_ptr<Timer>(Timer::Create(std::move(func), intervalMs));
}

TEST(Timer, EmptyFunctionIsRefused)
{
  EXPECT_EQ(Timer::Create(iplug::ITimerFunction{}, 20), nullptr);
}

TEST(Timer, FirstCallComesOnePeriodAfterCreate)
{
  std::atomic<Clock::rep> firstCall{0};
  const auto created = Clock::now();
  auto timer = MakeTimer(
      [&](Timer&) {
        Clock::rep none = 0;
        firstCall.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
      },
      40);
  ASSERT_TRUE(timer);
  ASSERT_TRUE(WaitFor([&] { return firstCall.load() != 0; }));
  const auto delay = Clock::time_point(Clock::duration(firstCall.load())) - created;
  EXPECT_GE(delay, 40ms);
}

struct SpacingCase
{
  uint32_t periodMs;
  std::chrono::milliseconds work;
};

void PrintTo(const SpacingCase& c, std::ostream* out)
{
  *out << c.periodMs << " ms period, " << c.work.count() << " ms of work";
}

class TimerSpacing : public testing::TestWithParam<SpacingCase>
{};

// The period runs from the return of the previous call: a slow callback pushes the next
// call back by its own duration and two calls never run at once.
TEST_P(TimerSpacing, CallsAreAPeriodPlusTheWorkApartAndNeverOverlap)
{
  const auto [periodMs, work] = GetParam();
  constexpr int kCalls = 8;
  std::mutex startsMutex;
  std::vector<Clock::time_point> starts;
  std::atomic<int> running{0}, mostRunning{0};

  auto timer = MakeTimer(
      [&](Timer&) {
        const int now = ++running;
        mostRunning = std::max(mostRunning.load(), now);
        {
          std::lock_guard lock(startsMutex);
          starts.push_back(Clock::now());
        }
        std::this_thread::sleep_for(work);
        --running;
      },
      periodMs);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(startsMutex);
    return starts.size() >= kCalls;
  }));
  timer.reset();

  EXPECT_EQ(mostRunning.load(), 1);
  std::vector<Clock::duration> gaps;
  for (size_t i = 1; i < starts.size(); ++i)
    gaps.push_back(starts[i] - starts[i - 1]);
  const auto expected = std::chrono::milliseconds(periodMs) + work;
  for (const auto gap : gaps)
    EXPECT_GE(gap, expected);
}

INSTANTIATE_TEST_SUITE_P(, TimerSpacing,
                         testing::Values(SpacingCase{20, 5ms},   // the instance timer's period with some idle work
                                         SpacingCase{2, 10ms})); // work longer than the period

// A period of a day: a Stop that waited for the period's end would never return here.
TEST(Timer, StopDuringTheWaitReturnsWithoutWaitingForThePeriod)
{
  std::atomic<int> calls{0};
  auto timer = MakeTimer([&](Timer&) { ++calls; }, 24 * 3600 * 1000);
  std::this_thread::sleep_for(20ms);
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    timer->Stop();
    stopped = true;
  });
  const bool returned = WaitFor([&] { return stopped.load(); });
  EXPECT_TRUE(returned) << "Stop waits for the period";
  if (!returned)
  {
    std::fflush(stdout);
    std::_Exit(1); // the stopping thread cannot be joined
  }
  stopper.join();
  EXPECT_EQ(calls.load(), 0);

  timer->Stop(); // a second stop, and the deletion after it, do nothing more
  timer.reset();
  EXPECT_EQ(calls.load(), 0);
}

// A period of 0 calls back without pause; the third call stops its own timer.
TEST(Timer, StopFromInsideTheCallbackEndsTheCalls)
{
  std::atomic<int> calls{0};
  std::atomic<bool> stopReturned{false};
  auto timer = MakeTimer(
      [&](Timer& self) {
        if (++calls == 3)
        {
          self.Stop();
          self.Stop();
          stopReturned = true;
        }
      },
      0);
  ASSERT_TRUE(WaitFor([&] { return stopReturned.load(); }));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(calls.load(), 3);
  timer.reset();
  EXPECT_EQ(calls.load(), 3);
}

TEST(Timer, DeletingWaitsForARunningCallback)
{
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false}, finished{false};
  auto timer = MakeTimer(
      [&](Timer&) {
        ++calls;
        inside = true;
        std::this_thread::sleep_for(50ms);
        finished = true;
      },
      1);
  ASSERT_TRUE(WaitFor([&] { return inside.load(); }));
  timer.reset();
  EXPECT_TRUE(finished.load());
  const int callsAtDeletion = calls.load();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls.load(), callsAtDeletion);
}

// The function's own captures stay valid after the callback deletes its timer.
TEST(Timer, DeletingFromInsideTheCallbackKeepsTheFunctionAlive)
{
  std::atomic<int> calls{0};
  std::atomic<bool> done{false};
  auto captured = std::make_shared<std::vector<int>>(1000, 7);
  Timer* timer = Timer::Create(
      [&, captured](Timer& self) {
        ++calls;
        delete &self;
        std::this_thread::sleep_for(5ms);
        (*captured)[999] = calls.load(); // would touch freed memory if the function had gone
        done = true;
      },
      1);
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  // The detached thread drops the last share of the function once the call returns.
  EXPECT_TRUE(WaitFor([&] { return captured.use_count() == 1; }));
  EXPECT_EQ(calls.load(), 1);
}

// The callback stops its own timer while another thread's Stop holds the stop lock and
// waits for that very callback: neither may wait for the other.
TEST(Timer, StopFromTheCallbackWhileAnotherThreadStops)
{
  std::atomic<bool> inside{false}, callbackStopped{false};
  auto timer = MakeTimer(
      [&](Timer& self) {
        inside = true;
        std::this_thread::sleep_for(50ms);
        self.Stop();
        callbackStopped = true;
      },
      1);
  ASSERT_TRUE(WaitFor([&] { return inside.load(); }));
  timer->Stop();
  EXPECT_TRUE(callbackStopped.load());
}

} // namespace
