/*
 * Checks that AudioThread runs each task on one thread other than the test's and returns only
 * after it ran, and that a nested Run also runs on that thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tools/host/AudioThread.h"

namespace quorvel::host
{
namespace
{

TEST(AudioThread, RunsEachTaskOnItsOwnThreadAndWaitsForIt)
{
  AudioThread audio;
  EXPECT_NE(audio.Id(), std::this_thread::get_id());
  for (int i = 0; i < 100; ++i)
  {
    std::thread::id ranOn;
    int value = 0;
    audio.Run([&] {
      ranOn = std::this_thread::get_id();
      value = i;
    });
    // Reading these plain variables right after Run relies on Run having finished the task.
    EXPECT_EQ(ranOn, audio.Id());
    EXPECT_EQ(value, i);
  }
}

TEST(AudioThread, ATaskThatRunsAnotherRunsItInline)
{
  AudioThread audio;
  bool innerOnAudio = false;
  audio.Run([&] { audio.Run([&] { innerOnAudio = audio.IsCurrent(); }); });
  EXPECT_TRUE(innerOnAudio);
}

} // namespace
} // namespace quorvel::host
