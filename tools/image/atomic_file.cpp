#include "image/atomic_file.h"

#include <fstream>
#include <iterator>
#include <string>

#include "image/tool_error.h"
#include "output/output_file.h"

namespace lum::image {

// Through the program's one output writer: a regular file appears whole,
// a pipe or a device is written through.
void WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::string why;
  try {
    OutputFile file(path.string(), nullptr, OutputFile::Shown::kWhenWhole);
    file.Write(bytes.data(), bytes.size());
    file.Finish();
    if (!file.failed()) return;
    why = file.failure().line();
  } catch (const OutputError& e) {
    why = e.what();
  }
  // "NAME: reason" as "NAME: cannot write (reason)".
  const std::string name = path.string() + ": ";
  if (why.rfind(name, 0) == 0) why = why.substr(name.size());
  throw ToolError(name + "cannot write (" + why + ")");
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path.string() + ": cannot open the file");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw ToolError(path.string() + ": cannot read the file");
  return bytes;
}

}  // namespace lum::image
