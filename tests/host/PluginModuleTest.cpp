// Loading errors, each with its own code, before any plug-in code runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginModule.h"

namespace quorvel::host
{
namespace
{

namespace fs = std::filesystem;

TEST(PluginModule, EachLoadFailureHasItsOwnCode)
{
  // The process id keeps this directory apart from other concurrent runs; the text file has a
  // module's name but no module inside.
  const fs::path dir = fs::temp_directory_path() / ("host_tests_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path text = dir / "NotAModule.clap";
  std::ofstream(text) << "not an ELF file\n";

  struct Case
  {
    std::string path;
    HostErrorCode code;
  };
  // Empty, missing and directory paths share kModuleNotFound; a file that is no module gives
  // kModuleLoadFailed; a shared object without clap_entry gives kEntryMissing.
  const Case cases[] = {
      {"", HostErrorCode::kModuleNotFound},
      {(dir / "Missing.clap").string(), HostErrorCode::kModuleNotFound},
      {dir.string(), HostErrorCode::kModuleNotFound},
      {text.string(), HostErrorCode::kModuleLoadFailed},
      {NO_ENTRY_MODULE, HostErrorCode::kEntryMissing},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    HostError error;
    EXPECT_EQ(PluginModule::Load(c.path, error), nullptr);
    EXPECT_EQ(error.code, c.code);
    EXPECT_FALSE(error.message.empty());

    // Open must report the same code as PluginModule::Load and leave no instance.
    HostedPlugin plugin;
    EXPECT_FALSE(plugin.Open(c.path));
    EXPECT_EQ(plugin.LastError().code, c.code);
    EXPECT_EQ(plugin.Instance(), nullptr);
  }
  fs::remove_all(dir);
}

TEST(HostedPlugin, CreateBeforeLoadIsRefused)
{
  HostedPlugin plugin;
  // Create without a prior Load is refused with kWrongState.
  EXPECT_FALSE(plugin.Create());
  EXPECT_EQ(plugin.LastError().code, HostErrorCode::kWrongState);
}

} // namespace
} // namespace quorvel::host
