// The plug-in API side shared by every wrapper: the configuration it was
// built with, the idle hook, and the host's parameter changes on their way to
// the editor. The instance timer drives both.
#pragma once

#include "Config.h"
#include "IPlugTimer.h"
#include "IPluginBase.h"
#include "ParamMarks.h"

#include <memory>

namespace iplug
{

class IPlugAPIBase : public IPluginBase
{
public:
  explicit IPlugAPIBase(const Config& config);
  ~IPlugAPIBase() override;

  // Called every 20 ms on the instance timer's thread.
  virtual void OnIdle() {}

  // Starts the instance timer, which calls OnTimer every 20 ms until the instance is
  // destroyed. A timer already running is stopped first and replaced.
  void CreateTimer();

  const Config& GetConfig() const { return mConfig; }
  bool HasUI() const { return mConfig.plugHasUI; }

  // -- Edits in the editor: the parameter is set, the change is queued for
  // the host, then OnParamChange runs. A gesture brackets a drag.
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;

  // The configured editor size range.
  void ConstrainEditorResize(int& width, int& height) const override;

protected:
  // The wrapper's way of telling the host about an edit.
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue) { (void)paramIdx, (void)normalizedValue; }

  // Stops and deletes the instance timer, waiting for a running tick. A wrapper calls it
  // before the instance's destruction begins: from the base destructor, a tick could
  // still reach a plug-in already torn down.
  void DeleteTimer();

  // Parameters the host changed (audio thread, or main thread in a flush) since the
  // instance timer last handed their values to the editor.
  ParamMarks mParamsChangedByHost;

private:
  static constexpr uint32_t kTimerPeriodMs = 20;

  void OnTimer(Timer& timer);

  const Config mConfig;
  std::unique_ptr<Timer> mTimer; // touched on the host's main thread only
};

} // namespace iplug
