// Runs a fuzz target without libFuzzer, as a test under every compiler: on the
// files given, cut at many lengths and with bytes changed by a fixed generator,
// so that the sanitizer build sees every read the target makes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
  std::mt19937 random(20261213);
  int runs = 0;
  for (int i = 1; i < argc; ++i)
  {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (seed.empty())
    {
      std::fprintf(stderr, "no bytes in %s\n", argv[i]);
      return 1;
    }
    // Every cut within the table directory and then every 97th byte.
    for (size_t n = 0; n <= seed.size(); n += n < 1024 ? 1 : 97, ++runs)
    {
      const std::vector<uint8_t> cut(seed.begin(), seed.begin() + static_cast<long>(n));
      LLVMFuzzerTestOneInput(cut.data(), cut.size());
    }
    // Changed bytes, mostly in the directory where offsets and lengths live.
    for (int k = 0; k < 4000; ++k, ++runs)
    {
      std::vector<uint8_t> bytes(seed);
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int c = 0; c < changes; ++c)
      {
        const size_t at = random() % (k % 4 == 0 ? bytes.size() : std::min<size_t>(bytes.size(), 512));
        bytes[at] = static_cast<uint8_t>(random());
      }
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
  }
  std::printf("%d inputs\n", runs);
  return 0;
}
