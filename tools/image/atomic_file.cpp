#include "image/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "image/tool_error.h"

namespace lum::image {
namespace {

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0;
}

// What a plainly created file would get: 0666 less the umask.
mode_t OrdinaryPermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    throw ToolError(path.string() + ": cannot write (" + std::strerror(errno) + ")");
  }
  const bool written = WriteAll(fd, bytes);
  const int saved_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::chmod(temp.c_str(), OrdinaryPermissions()) != 0 ||
      std::rename(temp.c_str(), path.c_str()) != 0) {
    const int why = written && closed ? errno : saved_errno;
    ::unlink(temp.c_str());
    throw ToolError(path.string() + ": cannot write (" + std::strerror(why) + ")");
  }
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
