// bench/native_file_bench.cpp - reading and writing a full-size .qvf, against one fread of its
// bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "io/native_file.h"
#include "model/workspace.h"

namespace {

// 8 channels of 131071 spikes each: the largest file the reader takes in.
std::unique_ptr<qv::Workspace> FullWorkspace(const std::string& path) {
  auto ws = std::make_unique<qv::Workspace>();
  // WriteNativeFile takes no path argument; the file goes to the path stored here.
  ws->data_file_path = path;
  ws->channel_count = qv::kMaxChannels;
  for (int c = 1; c <= qv::kMaxChannels; ++c) {
    qv::Channel& ch = ws->channel(c);
    ch.name = "channel " + std::to_string(c);
    // Spike i of channel c lies at 0.01 * i + 0.001 * c, so times rise within a channel and no two
    // channels hold the same train.
    for (std::size_t i = 0; i < qv::kSpikesReadLimit; ++i) ch.spikes.Append(0.01 * i + 0.001 * c);
    ch.marker_count = qv::kMaxMarkers;
    for (int n = 1; n <= qv::kMaxMarkers; ++n) ch.marker(n).time = 100.0 * n;
  }
  return ws;
}

// Owns the benchmark folder for the life of the process. The constructor needs its order: the
// folder must exist before the write, and the size can be taken only after it. The destructor
// removes the whole folder, including the file that BM_WriteNativeFile adds. The process id in the
// name keeps runs at the same time apart.
struct FullFile {
  FullFile() {
    folder =
        std::filesystem::temp_directory_path() / ("quorvex-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    path = (folder / "full.qvf").string();
    qv::WriteNativeFile(*FullWorkspace(path));
    size = std::filesystem::file_size(path);
  }
  ~FullFile() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
  std::string path;
  std::size_t size = 0;
};

FullFile& File() {
  // Built on the first call. The benchmarks fetch it before their timed loops, so filling and
  // writing the file isn't measured.
  static FullFile file;
  return file;
}

void BM_FreadWholeFile(benchmark::State& state) {
  const FullFile& f = File();
  for (auto _ : state) {
    std::FILE* fp = std::fopen(f.path.c_str(), "rb");
    // make_unique_for_overwrite leaves the bytes uninitialised; a plain make_unique would zero the
    // whole buffer and add that to the time of the read.
    auto buffer = std::make_unique_for_overwrite<unsigned char[]>(f.size);
    const std::size_t n = std::fread(buffer.get(), 1, f.size, fp);
    std::fclose(fp);
    benchmark::DoNotOptimize(buffer.get());
    if (n != f.size) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size));
}
// Waiting for the disk uses no CPU time, so the file benchmarks are timed by the wall clock.
BENCHMARK(BM_FreadWholeFile)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadNativeFile(benchmark::State& state) {
  const FullFile& f = File();
  auto ws = std::make_unique<qv::Workspace>();
  ws->data_file_path = f.path;
  for (auto _ : state) {
    // Cleared before each read because the workspace is reused; an old true would pass for
    // success.
    bool loaded = false;
    qv::ReadNativeFile(*ws, loaded);
    if (!loaded || ws->channel_count != qv::kMaxChannels) state.SkipWithError("incomplete read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_ReadNativeFile)->UseRealTime()->Unit(benchmark::kMillisecond);

// Includes flushing the temporary file to disk before it replaces the old one.
void BM_WriteNativeFile(benchmark::State& state) {
  const FullFile& f = File();
  // A separate file name leaves full.qvf untouched for the read benchmarks. The workspace is
  // filled the same way, so f.size also serves as the byte count here.
  auto ws = FullWorkspace((f.folder / "written.qvf").string());
  for (auto _ : state) qv::WriteNativeFile(*ws);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_WriteNativeFile)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints how reading compares with the bare fread after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Without repetitions the single run is stored. With repetitions the first one is stored and
      // later ones are ignored, until the median aggregate replaces it. The key is the bare
      // function name, without the "/real_time" suffix that UseRealTime adds to the full name, so
      // the lookups in Finalize match.
      if (run.run_type == Run::RT_Iteration ? !milliseconds_.count(run.run_name.function_name)
                                            : median)
        milliseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto read = milliseconds_.find("BM_ReadNativeFile");
    auto fread = milliseconds_.find("BM_FreadWholeFile");
    // Either entry is absent if a filter left that benchmark out or its runs failed; then no ratio
    // is printed.
    if (read == milliseconds_.end() || fread == milliseconds_.end()) return;
    // The adjusted times come in the unit each benchmark registered, so the "ms" and the ratio
    // hold only while both use kMillisecond.
    std::printf("read %.3f ms / fread %.3f ms = %.2f (goal: at most 3)\n", read->second,
                fread->second, read->second / fread->second);
  }

 private:
  std::map<std::string, double> milliseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the library's own flags out of argv, so whatever is left is unknown and ends
  // the program with 1. BENCHMARK_MAIN isn't used because the reporter has to be passed in.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
