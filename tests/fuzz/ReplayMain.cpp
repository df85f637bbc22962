// The main of a fuzz target built without libFuzzer: runs the target once on each file
// named, or on each file in each folder named, so that the seed corpus and every input
// that once found a fault stay tests of the ordinary builds.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

void RunOn(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
  int inputs = 0;
  for (int i = 1; i < argc; ++i)
  {
    const std::filesystem::path path(argv[i]);
    if (!std::filesystem::exists(path))
    {
      std::fprintf(stderr, "%s: not found\n", argv[i]);
      return 1;
    }
    if (!std::filesystem::is_directory(path))
    {
      RunOn(path);
      ++inputs;
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(path))
    {
      if (entry.is_regular_file())
      {
        RunOn(entry.path());
        ++inputs;
      }
    }
  }
  if (inputs == 0)
  {
    std::fprintf(stderr, "No input: every fuzz target keeps its seeds in tests/fuzz/corpus/<target>/\n");
    return 1;
  }
  std::printf("%d inputs, no finding\n", inputs);
  return 0;
}
