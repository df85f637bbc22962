// The kit's CLAP wrapper: turns the host's CLAP calls into the kit's hooks.
// Parameters are offered by index; numbers travel as normalised positions,
// switches and choices as their own values. The saved state is the kit's
// parameter serialisation. Audio reaches ProcessBlock as doubles, once per
// host block, after every parameter event of that block has been applied.
#pragma once

#include "ClapHelpersPlugin.h"
#include "Config.h"
#include "IPlugAPIBase.h"
#include "IPlugCLAPGui.h"
#include "IPlugProcessor.h"
#include "InstanceInfo.h"
#include "ParamChangesToHost.h"

#include <atomic>
#include <vector>

namespace iplug
{

class IPlugCLAP : public IPlugAPIBase, public IPlugProcessor, public clap::helpers::Plugin
{
public:
  IPlugCLAP(const InstanceInfo& info, const Config& config);

  // -- Editor edits, on their way to the host
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;
  bool ParamIsHeldInUI(int paramIdx) const override { return mParamChangesToHost.Held(paramIdx); }

  // -- The editor took a new window size: reported to the host (main or display thread).
  bool EditorResize(int viewWidth, int viewHeight) override { return mGui.EditorResize(viewWidth, viewHeight); }

protected:
  // -- Core callbacks
  bool init() override;
  void willDestroy() override;
  bool activate(double sampleRate, uint32_t minFrameCount, uint32_t maxFrameCount) override;
  void deactivate() override;
  bool startProcessing() override;
  void stopProcessing() override;
  void reset() override;
  clap_process_status process(const clap_process_t* process) override;

  // -- clap.params
  bool implementsParams() const override { return true; }
  uint32_t paramsCount() const override { return static_cast<uint32_t>(NParams()); }
  bool paramsInfo(uint32_t paramIndex, clap_param_info_t* info) const override;
  bool paramsValue(clap_id paramId, double* value) override;
  bool paramsValueToText(clap_id paramId, double value, char* display, uint32_t size) override;
  bool paramsTextToValue(clap_id paramId, const char* display, double* value) override;
  void paramsFlush(const clap_input_events_t* in, const clap_output_events_t* out) override;

  // -- clap.state
  bool implementsState() const override { return true; }
  bool stateSave(const clap_ostream_t* stream) override;
  bool stateLoad(const clap_istream_t* stream) override;

  // -- clap.preset-load: a preset slot by its index in decimal, as preset discovery lists it
  bool implementsPresetLoad() const override { return NPresets() > 0; }
  bool presetLoadFromLocation(uint32_t locationKind, const char* location, const char* loadKey) override;

  // -- clap.audio-ports and clap.audio-ports-config
  bool implementsAudioPorts() const override { return true; }
  uint32_t audioPortsCount(bool isInput) const override;
  bool audioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info_t* info) const override;
  bool implementsAudioPortsConfig() const override { return true; }
  uint32_t audioPortsConfigCount() const override { return static_cast<uint32_t>(NIOConfigs()); }
  bool audioPortsGetConfig(uint32_t index, clap_audio_ports_config_t* config) const override;
  bool audioPortsSetConfig(clap_id configId) override;

  // -- clap.latency, clap.tail, clap.render
  bool implementsLatency() const override { return true; }
  uint32_t latencyGet() const override;
  bool implementsTail() const override { return true; }
  uint32_t tailGet() const override { return GetTailSize(); }
  bool implementsRender() const override { return true; }
  bool renderHasHardRealtimeRequirement() override { return false; }
  bool renderSetMode(clap_plugin_render_mode mode) override;

  // -- clap.gui: the embedding lives in mGui
  bool implementsGui() const override { return HasUI(); }
  bool guiIsApiSupported(const char* api, bool isFloating) override { return mGui.IsApiSupported(api, isFloating); }
  bool guiCreate(const char* api, bool isFloating) override { return mGui.Create(api, isFloating); }
  void guiDestroy() override { mGui.Destroy(); }
  bool guiSetScale(double scale) override { return mGui.SetScale(scale); }
  bool guiShow() override { return mGui.Show(); }
  bool guiHide() override { return mGui.Hide(); }
  bool guiGetSize(uint32_t* width, uint32_t* height) override { return mGui.GetSize(width, height); }
  bool guiCanResize() const override { return mGui.CanResize(); }
  bool guiAdjustSize(uint32_t* width, uint32_t* height) override { return mGui.AdjustSize(width, height); }
  bool guiSetSize(uint32_t width, uint32_t height) override { return mGui.SetSize(width, height); }
  bool guiSetParent(const clap_window_t* window) override { return mGui.SetParent(window); }

  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;

  // The host's main-thread callback: besides the queued work, the flush that
  // stopProcessing found wanting.
  void onMainThread() override;

private:
  // A host value (normalised for numbers) as the parameter's own value, and back.
  static double FromHostValue(const IParam& param, double hostValue);
  static double ToHostValue(const IParam& param, double value);

  bool ReportPresetLoadError(uint32_t locationKind, const char* location, const char* loadKey) const;

  void ProcessParamEvents(const clap_input_events_t* in);
  // Called after an edit left something waiting for the host (display or main thread).
  void AskForFlushWhenIdle();
  void RequestFlush();
  void SendParamChangesToHost(const clap_output_events_t* out);
  void SetParameterFromHost(clap_id paramId, double hostValue);
  void UpdateTimeInfo(const clap_event_transport_t* transport);
  void ReadInputs(const clap_process_t* process, int nFrames);
  void WriteOutputs(const clap_process_t* process, int nFrames);
  void TellHostOfChangedTail();
  int FindIOConfig(int mainInputChannels, int mainOutputChannels) const;

  const bool mNoTimer;
  int mIOConfigIdx = 0;
  bool mActive = false;
  std::atomic<bool> mProcessing{false};
  clap_process_status mProcessStatus = CLAP_PROCESS_CONTINUE_IF_NOT_QUIET;
  // Only a complete host tail extension hears of a changed tail; the length it
  // last heard of (audio thread, and activation).
  bool mTellHostOfTail = false;
  uint32_t mTailToldToHost = 0;
  // Written by the editor's threads, collected in process or flush (never both at once).
  ParamChangesToHost mParamChangesToHost;
  // A flush is asked of the main thread and not yet requested of the host; the one that
  // sets it arranges the main-thread call that clears it, so edits made while the host's
  // main thread is busy ask once.
  std::atomic<bool> mFlushAsked{false};
  // Set by stopProcessing, which may not queue work under a lock: the flush to request
  // at the next main-thread callback.
  std::atomic<bool> mFlushAfterStop{false};

  // Preallocated at activation for the host's largest block: one run of
  // doubles per channel, and the channel pointer arrays handed to ProcessBlock.
  std::vector<double> mInputData;
  std::vector<double> mOutputData;
  std::vector<double*> mInputPtrs;
  std::vector<double*> mOutputPtrs;

  IPlugCLAPGui mGui;
};

using Plugin = IPlugCLAP;

// Builds one instance of the plug-in; defined by the plug-in.
Plugin* MakePlug(const InstanceInfo& info);

} // namespace iplug
