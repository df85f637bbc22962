// The state extension's load, fed from a stream that hands out the input's bytes in
// pieces of the input's choosing, then a save. A refused load must change nothing and
// ask no rescan; an accepted one must save back what it loaded, each value limited to its
// parameter's range and, for switches and choices, rounded to a whole value.
//
// Input: byte 0 holds n (taken modulo 32), the next n bytes the size of each read in turn
// (0 makes that read fail), the rest is what the stream holds.

#include "tests/fuzz/FuzzQuorvel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace
{

using quorvel::fuzz::Expect;
using quorvel::fuzz::FuzzQuorvel;
using quorvel::fuzz::StateValues;

class PieceStream
{
public:
  PieceStream(std::span<const uint8_t> pieceSizes, std::span<const uint8_t> content)
    : mPieceSizes(pieceSizes),
      mContent(content)
  {
    mStream.ctx = this;
    mStream.read = &PieceStream::Read;
  }
  PieceStream(const PieceStream&) = delete;
  PieceStream& operator=(const PieceStream&) = delete;

  const clap_istream_t* Stream() const { return &mStream; }
  bool FailedARead() const { return mFailedARead; }

private:
  static int64_t Read(const clap_istream_t* stream, void* buffer, uint64_t size)
  {
    auto& self = *static_cast<PieceStream*>(stream->ctx);
    const size_t remaining = self.mContent.size() - self.mPosition;
    if (remaining == 0)
      return 0;
    uint64_t piece = size;
    if (!self.mPieceSizes.empty())
      piece = self.mPieceSizes[self.mNextPiece++ % self.mPieceSizes.size()];
    if (piece == 0)
    {
      self.mFailedARead = true;
      return -1;
    }
    const size_t n = static_cast<size_t>(std::min<uint64_t>({piece, size, remaining}));
    std::memcpy(buffer, self.mContent.data() + self.mPosition, n);
    self.mPosition += n;
    return static_cast<int64_t>(n);
  }

  clap_istream_t mStream{};
  std::span<const uint8_t> mPieceSizes;
  std::span<const uint8_t> mContent;
  size_t mPosition = 0;
  size_t mNextPiece = 0;
  bool mFailedARead = false;
};

// Each parameter's range, learnt through the module by loading states of huge values.
struct Limits
{
  std::vector<double> min, max;
  std::vector<bool> stepped;

  double Constrain(size_t k, double value) const
  {
    return std::clamp(stepped[k] ? std::round(value) : value, min[k], max[k]);
  }
};

std::vector<double> LoadedExtremes(FuzzQuorvel& q, double value)
{
  const std::vector<double> values(q.ParamCount(), value);
  std::vector<uint8_t> state(values.size() * sizeof(double));
  std::memcpy(state.data(), values.data(), state.size());
  Expect(q.Load(state), "a state of huge values loads");
  return StateValues(q.Save());
}

Limits FindLimits(FuzzQuorvel& q)
{
  const std::vector<uint8_t> original = q.Save();
  Limits limits{LoadedExtremes(q, -1e300), LoadedExtremes(q, 1e300), {}};
  for (uint32_t k = 0; k < q.ParamCount(); ++k)
    limits.stepped.push_back((q.ParamInfo(k).flags & CLAP_PARAM_IS_STEPPED) != 0);
  Expect(q.Load(original), "the original state loads again");
  return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzQuorvel& q = FuzzQuorvel::Get();
  static const Limits limits = FindLimits(q);

  const std::span<const uint8_t> input(data, size);
  const size_t pieces = input.empty() ? 0 : std::min<size_t>(input[0] % 32, input.size() - 1);
  const std::span<const uint8_t> pieceSizes = input.subspan(std::min<size_t>(1, size), pieces);
  const std::span<const uint8_t> content = input.subspan(std::min<size_t>(1, size) + pieces);

  q.Host().ClearCalls();
  const std::vector<uint8_t> before = q.Save();
  PieceStream stream(pieceSizes, content);
  const bool loaded = q.State().load(q.Plugin(), stream.Stream());
  const std::vector<uint8_t> after = q.Save();
  const quorvel::host::HostCalls calls = q.Host().Calls();
  Expect(calls.violations.empty(), "every host call on its own thread");

  const std::vector<double> values = StateValues({content.begin(), content.end()});
  const bool whole = content.size() == before.size() && !stream.FailedARead() &&
                     std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
  Expect(loaded == whole, "a state loads exactly when it is whole, readable and finite");
  if (!loaded)
  {
    Expect(after == before, "a refused state leaves every value as it was");
    Expect(calls.paramsRescans.empty(), "a refused state asks no rescan");
    return 0;
  }

  Expect(calls.paramsRescans.size() == 1 && calls.paramsRescans[0].flags == CLAP_PARAM_RESCAN_VALUES,
         "a loaded state asks one rescan of the values");
  const std::vector<double> saved = StateValues(after);
  Expect(saved.size() == values.size(), "the saved state has one value per parameter");
  for (size_t k = 0; k < values.size(); ++k)
    Expect(saved[k] == limits.Constrain(k, values[k]), "a loaded state saves back what it loaded");
  return 0;
}
