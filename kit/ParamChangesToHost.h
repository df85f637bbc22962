// Editor edits on their way to the host: gesture begins, values and gesture ends that
// cannot be lost, however long the host takes to collect them.
//
// There is no queue of events to overflow. Each parameter has a slot holding its latest
// value and a word of flags: a value waits, a gesture has begun, a gesture is open. The
// editor's threads (display thread, host main thread) write the slots, one at a time
// under a lock of their own; the collector (process on the audio thread, or a params
// flush, never both at once) reads and clears the flags with one atomic operation per
// parameter, and keeps to itself whether the host holds a gesture open. From these it
// sends, per parameter: a begin when a gesture began that the host does not hold, the
// latest value, an end when the host holds a gesture the editor has closed. So:
// - begins and ends are never dropped, and every end follows its begin;
// - a begin is sent only with a value, so every gesture the host sees carries one;
// - values the host had no time to collect are shed, the latest always kept, so the
//   host ends on the plug-in's own value;
// - gestures that begin and end while the host is not collecting merge into one: the
//   host sees one begin and one end around the latest value.
// Gestures nest: every begin for a parameter joins the one already open and only the
// last end closes it. A gesture that changed nothing reaches the host as nothing.
//
// While a gesture is open the editor holds its parameter (Held): the host's values for
// it are not taken, and the collector tells the host the plug-in's value instead. The
// collector also hears what the host itself set (HostSet), and a collection ends, for
// every parameter the host set or was sent a value of, with one more value when the
// plug-in's own (current) differs from what the host last had: a value the host set
// over a gesture, or over an edit it had not collected yet, never leaves the host on a
// value the plug-in no longer has.
//
// The collector takes no lock, allocates nothing and makes no system call.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace iplug
{

class ParamChangesToHost
{
public:
  enum class Event
  {
    kBeginGesture,
    kValue,
    kEndGesture
  };

  // Made on the main thread with the plug-in's parameter count.
  explicit ParamChangesToHost(int nParams);
  ParamChangesToHost(const ParamChangesToHost&) = delete;
  ParamChangesToHost& operator=(const ParamChangesToHost&) = delete;

  // -- The editor's side: display thread or main thread; indices out of range are ignored.
  // A begin sends nothing by itself: the host hears of the gesture with its first value.
  void BeginGesture(int paramIdx);
  // Value and EndGesture answer whether something now waits for the host.
  bool Value(int paramIdx, double hostValue);
  bool EndGesture(int paramIdx);

  // Whether anything waits for the host (any thread).
  bool Pending() const { return mPending.load(); }
  // Whether an editor gesture on the parameter is open (any thread).
  bool Held(int paramIdx) const
  {
    return paramIdx >= 0 && paramIdx < mNParams && mSlots[static_cast<size_t>(paramIdx)].held.load();
  }

  // -- The collector's side: process (audio thread) or params flush, never both at once.
  // The host set the parameter to hostValue, or asked to while it was held.
  void HostSet(int paramIdx, double hostValue)
  {
    if (paramIdx >= 0 && paramIdx < mNParams)
      HostHas(paramIdx, hostValue);
  }

  // Calls send(event, paramIdx, hostValue) for each event in order; send answers false
  // when the host's list took nothing, and the event waits for the next collection.
  // Then current(paramIdx) gives the plug-in's value, as the host reads it, of every
  // parameter the host set or was sent a value of since the last collection: one that
  // differs from the host's last is sent once more.
  template <typename Send, typename Current>
  void Collect(Send&& send, Current&& current)
  {
    if (mPending.exchange(false))
      for (int i = 0; i < mNParams; ++i)
        CollectOne(i, send);
    int kept = 0;
    for (int k = 0; k < mNChecks; ++k)
    {
      const int i = mChecks[static_cast<size_t>(k)];
      Slot& s = mSlots[static_cast<size_t>(i)];
      const double value = current(i);
      if (value == s.hostHas || send(Event::kValue, i, value))
        s.checked = false;
      else
        mChecks[static_cast<size_t>(kept++)] = i;
    }
    mNChecks = kept;
  }
  // The editor's events alone: for a plug-in whose values only the editor changes.
  template <typename Send>
  void Collect(Send&& send)
  {
    Collect(send, [this](int i) { return mSlots[static_cast<size_t>(i)].hostHas; });
  }

private:
  enum : uint32_t
  {
    kValueWaits = 1,
    kBegan = 2,
    kOpen = 4
  };

  struct Slot
  {
    std::atomic<double> value{0.0};
    std::atomic<uint32_t> flags{0};
    // Editor side, under mLock: nested gestures open, and whether one has begun for the host.
    int openCount = 0;
    bool begun = false;
    // Written under mLock, read anywhere: openCount > 0.
    std::atomic<bool> held{false};
    // Collector side only: the host holds a gesture open; the value the host last had,
    // and whether it waits in mChecks for the collection's check.
    bool hostOpen = false;
    double hostHas = 0.0;
    bool checked = false;
  };

  template <typename Send>
  void CollectOne(int i, Send& send)
  {
    Slot& s = mSlots[static_cast<size_t>(i)];
    // Clears what waits and keeps whether the editor's gesture is open; the value is read
    // after, so a value written meanwhile is either read now or waits with its flag.
    const uint32_t f = s.flags.fetch_and(kOpen);
    if ((f & kBegan) && !s.hostOpen)
    {
      if (!send(Event::kBeginGesture, i, 0.0))
        return Requeue(s, f & (kBegan | kValueWaits));
      s.hostOpen = true;
    }
    if (f & kValueWaits)
    {
      const double value = s.value.load();
      if (!send(Event::kValue, i, value))
        return Requeue(s, kValueWaits);
      HostHas(i, value);
    }
    if (s.hostOpen && !(f & kOpen))
    {
      if (!send(Event::kEndGesture, i, 0.0))
        return Requeue(s, 0);
      s.hostOpen = false;
    }
  }

  void Requeue(Slot& s, uint32_t flags)
  {
    s.flags.fetch_or(flags);
    mPending.store(true);
  }

  // Collector side: the host's last value of the parameter, checked at the collection's end.
  void HostHas(int i, double hostValue)
  {
    Slot& s = mSlots[static_cast<size_t>(i)];
    s.hostHas = hostValue;
    if (!s.checked)
    {
      s.checked = true;
      mChecks[static_cast<size_t>(mNChecks++)] = i;
    }
  }

  const int mNParams;
  std::unique_ptr<Slot[]> mSlots;
  // Collector side: the parameters whose host value waits for the check, each once.
  std::unique_ptr<int[]> mChecks;
  int mNChecks = 0;
  std::mutex mLock; // the editor's side only
  std::atomic<bool> mPending{false};
};

} // namespace iplug
