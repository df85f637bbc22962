// The kit's 20 ms instance timer: started by the host's init unless the instance asks for
// none, ticking the idle hook, and stopped before the instance is torn down. Checked on a
// small kit plug-in, then on the built module, whose timer shows as one more thread.

#include "kit/IPlugCLAP.h"
#include "tools/host/Host.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/PluginModule.h"

#include "ProcessThreads.h"
#include "ThreadCheckedPlugin.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int ThreadCount()
{
  return static_cast<int>(ThreadIds().size());
}

// What the plug-in below reports. Kept outside it, so that a tick that outlived the
// plug-in is recorded without touching the destroyed object.
struct IdleLog
{
  std::atomic<int> ticks{0};
  std::atomic<bool> inTick{false};
  std::atomic<bool> destroyed{false};
  std::atomic<bool> tickOutlivedPlugin{false};
  std::chrono::milliseconds tickLength{0};
};

class IdleCounter : public iplug::IPlugCLAP
{
public:
  IdleCounter(const clap_host_t* host, bool noTimer, IdleLog& log)
    : IPlugCLAP({nullptr, host, noTimer}, MakeConfig()),
      mLog(log)
  {}
  ~IdleCounter() override { mLog.destroyed = true; }

  void ProcessBlock(double**, double**, int) override {}

  void OnIdle() override
  {
    IdleLog& log = mLog;
    log.inTick = true;
    std::this_thread::sleep_for(log.tickLength);
    if (log.destroyed)
      log.tickOutlivedPlugin = true;
    ++log.ticks;
  }

private:
  static iplug::Config MakeConfig()
  {
    iplug::Config config;
    config.channelIOStr = "2-2";
    return config;
  }

  IdleLog& mLog;
};

// A host that offers no extension.
clap_host_t BareHost()
{
  clap_host_t host{};
  host.clap_version = CLAP_VERSION;
  host.name = "bare";
  host.version = "1";
  host.get_extension = [](const clap_host_t*, const char*) -> const void* { return nullptr; };
  host.request_restart = [](const clap_host_t*) {};
  host.request_process = [](const clap_host_t*) {};
  host.request_callback = [](const clap_host_t*) {};
  return host;
}

TEST(InstanceTimer, NoTimerFlagStartsNoTimer)
{
  const clap_host_t host = BareHost();
  IdleLog log;
  const int threadsBefore = ThreadCount();
  const clap_plugin_t* plugin = (new IdleCounter(&host, true, log))->clapPlugin();
  ASSERT_TRUE(plugin->init(plugin));
  EXPECT_EQ(ThreadCount(), threadsBefore);
  std::this_thread::sleep_for(80ms);
  EXPECT_EQ(log.ticks.load(), 0);
  plugin->destroy(plugin);
}

TEST(InstanceTimer, InitStartsTheIdleTicksAndDestroyEndsThem)
{
  const clap_host_t host = BareHost();
  IdleLog log;
  const clap_plugin_t* plugin = (new IdleCounter(&host, false, log))->clapPlugin();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(log.ticks.load(), 0) << "the timer starts at init, not at construction";

  const auto start = Clock::now();
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(WaitFor([&] { return log.ticks >= 3; }));
  EXPECT_GE(Clock::now() - start, 60ms) << "three ticks of 20 ms came too soon";

  plugin->destroy(plugin);
  const int ticksAtDestroy = log.ticks;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(log.ticks.load(), ticksAtDestroy);
}

// The host destroys the instance while a tick is running: the tick finishes before any
// part of the plug-in is destroyed.
TEST(InstanceTimer, DestroyWaitsForARunningTickBeforeTearingDown)
{
  const clap_host_t host = BareHost();
  IdleLog log;
  log.tickLength = 40ms;
  const clap_plugin_t* plugin = (new IdleCounter(&host, false, log))->clapPlugin();
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(WaitFor([&] { return log.inTick.load(); }));
  plugin->destroy(plugin);
  EXPECT_TRUE(log.destroyed.load());
  EXPECT_FALSE(log.tickOutlivedPlugin.load());
}

// The built module: its instance's timer is one more thread from init until destroy.
TEST(InstanceTimer, ModuleInstanceRunsItsTimerThreadFromInitUntilDestroy)
{
  using namespace quorvel::host;
  Host host;
  HostError error;
  const auto module = PluginModule::Load(QUORVEL_MODULE_PATH, error);
  ASSERT_TRUE(module && module->Init(error)) << error.message;

  const int threadsBefore = ThreadCount();
  auto instance = PluginInstance::Create(*module, host, {}, error);
  ASSERT_TRUE(instance) << error.message;
  const int threadsCreated = ThreadCount(); // the host's own audio thread comes with the instance
  ASSERT_TRUE(instance->Init()) << instance->LastError().message;
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threadsCreated + 1; }));

  instance.reset();
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threadsBefore; }));
  ExpectNoThreadViolations(host);
}

} // namespace
