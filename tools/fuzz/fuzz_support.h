// tools/fuzz/fuzz_support.h - what the fuzz targets share: one workspace, one scratch folder.
#ifndef QUORVEX_TOOLS_FUZZ_FUZZ_SUPPORT_H
#define QUORVEX_TOOLS_FUZZ_FUZZ_SUPPORT_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/workspace.h"

namespace qv::fuzz {

// Allocating the workspace takes far longer than reading one input, so all
// inputs share one; each target resets what its reader depends on.
inline Workspace& SharedWorkspace() {
  static Workspace* ws = new Workspace;
  return *ws;
}

// The readers take paths: every input is written to a file of its own
// process's folder first.
inline std::string InputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("quorvex-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  const std::string path = (folder / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// A broken promise of a reader: stop so that the fuzzer keeps the input.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace qv::fuzz

#endif  // QUORVEX_TOOLS_FUZZ_FUZZ_SUPPORT_H
