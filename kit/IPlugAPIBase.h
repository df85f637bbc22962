// The plug-in API side shared by every wrapper: the configuration it was
// built with and the idle hook. The instance timer that drives the idle
// hook joins here.
#pragma once

#include "Config.h"
#include "IPluginBase.h"

namespace iplug {

class IPlugAPIBase : public IPluginBase
{
public:
  explicit IPlugAPIBase(const Config& config)
    : IPluginBase(config.nParams, config.nPresets), mConfig(config)
  {
  }

  // Called every 20 ms on the instance timer's thread.
  virtual void OnIdle() {}

  const Config& GetConfig() const { return mConfig; }
  bool HasUI() const { return mConfig.plugHasUI; }

private:
  const Config mConfig;
};

} // namespace iplug
