/*
 * Handles the editor's side of the slots: each call checks the index, then updates openCount,
 * begun and held under mLock. It sets flags and mPending atomically for the lock-free collector.
 */
#include "ParamChangesToHost.h"

#include <algorithm>

namespace iplug
{

ParamChangesToHost::ParamChangesToHost(int nParams)
  : mNParams(std::max(nParams, 0)),
    mSlots(std::make_unique<Slot[]>(static_cast<size_t>(mNParams))),
    mChecks(std::make_unique<int[]>(static_cast<size_t>(mNParams)))
{}

void ParamChangesToHost::BeginGesture(int paramIdx)
{
  if (paramIdx < 0 || paramIdx >= mNParams)
    return;
  std::lock_guard lock(mLock);
  Slot& s = mSlots[static_cast<size_t>(paramIdx)];
  // Only the outermost begin sets held; nested begins only count.
  if (s.openCount++ == 0)
    s.held.store(true);
}

bool ParamChangesToHost::Value(int paramIdx, double hostValue)
{
  if (paramIdx < 0 || paramIdx >= mNParams)
    return false;
  std::lock_guard lock(mLock);
  Slot& s = mSlots[static_cast<size_t>(paramIdx)];
  uint32_t flags = kValueWaits;
  // Only the first value of an open gesture marks it begun and open; a value outside any gesture
  // just waits.
  if (s.openCount > 0 && !s.begun)
  {
    s.begun = true;
    flags |= kBegan | kOpen;
  }
  s.value.store(hostValue);
  s.flags.fetch_or(flags);
  mPending.store(true);
  return true;
}

bool ParamChangesToHost::EndGesture(int paramIdx)
{
  if (paramIdx < 0 || paramIdx >= mNParams)
    return false;
  std::lock_guard lock(mLock);
  Slot& s = mSlots[static_cast<size_t>(paramIdx)];
  // An end with no open gesture does nothing.
  if (s.openCount == 0 || --s.openCount > 0)
    return false;
  s.held.store(false);
  if (!s.begun)
    return false;
  s.begun = false;
  // Clearing kOpen is what lets the collector send the end.
  s.flags.fetch_and(~static_cast<uint32_t>(kOpen));
  mPending.store(true);
  return true;
}

} // namespace iplug
