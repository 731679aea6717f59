#pragma once
// One way for every output file to reach its place: the bytes go to a file
// that no one sees (a nameless one in the target's folder where the file
// system offers it, else a hidden named one), and only a Commit puts it in
// place of the target, in one rename, after flushing it to the disk. A file
// abandoned without Commit, by a failure or by the end of the run, leaves the
// target as it was and nothing beside it; a hidden name left by a killed run
// is cleared by the next writer of the same target.
//
// Permissions are those a user expects: a new file gets 0666 less the
// umask, a replaced one keeps the old one's permission bits without setuid,
// setgid and sticky. The target itself is never written through: a symbolic
// link in its place is replaced by the new file.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "output/file_calls.h"

namespace lum {

// The step of a write that failed.
enum class WriteStep {
  kNone,
  kCreate,  // opening the folder, creating the temporary file
  kWrite,   // writing the bytes
  kFlush,   // flushing them to the disk
  kClose,   // closing the temporary file
  kRename,  // putting it in place of the target
};

const char* WriteStepName(WriteStep step);  // "creating", "writing", ...

// The outcome of a step: ok, or the step that failed and its errno.
struct [[nodiscard]] WriteResult {
  WriteStep step = WriteStep::kNone;
  int error = 0;

  bool ok() const { return error == 0; }
  // "writing: No space left on device"
  std::string Message() const;
};

// Removes the hidden names of `target` in the folder `dir_fd` that a killed
// writer left; `any_case` matches the target's name without regard to case
// (a drive, where any case of the name is the same file).
void ClearNamesOfDeadOwners(int dir_fd, const std::string& target, bool any_case);

class AtomicFile {
 public:
  // `name` in the folder `dir_fd` (which stays the caller's; a copy is
  // kept). The temporary file is made at once; a failure to make it is what
  // every later call returns.
  AtomicFile(int dir_fd, std::string name);
  // The file at `path`, in the folder that holds it.
  explicit AtomicFile(const std::filesystem::path& path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The first failure so far, or ok.
  WriteResult status() const { return status_; }
  // The temporary file's descriptor, for what the calls here do not do
  // (moving bytes within it); -1 after a failure or the commit.
  int descriptor() const { return fd_.get(); }

  // Appends at the current position. After a failure nothing more is
  // written and the first failure is returned again.
  WriteResult Write(std::span<const uint8_t> bytes);
  WriteResult Write(const void* bytes, size_t count);
  // Writes at `offset` (to patch a header), leaving the position alone.
  WriteResult WriteAt(uint64_t offset, std::span<const uint8_t> bytes);

  // The permission bits the file gets in place of the rules above (a caller
  // that has the old file open already knows them); setuid, setgid and
  // sticky are dropped all the same.
  void KeepPermissions(mode_t mode) { kept_mode_ = mode; }

  // Flushes the file, gives it its permissions, puts it in place of the
  // target in one rename and flushes the folder. On failure the target is as
  // it was and the temporary file is gone.
  WriteResult Commit();

 private:
  void Create();
  void ClearDeadOwners() const;
  // Keeps the first failure, drops the temporary file; the failure.
  const WriteResult& Fail(WriteStep step, int error);
  int ApplyPermissions() const;
  std::string SelfPath() const;
  bool LinkAsTarget() const;
  WriteResult LinkTemporaryName();
  void RemoveTemporaryName();

  UniqueFd dir_;
  std::string name_;
  UniqueFd fd_;
  std::string temporary_;  // the hidden name, while there is one
  bool nameless_ = false;
  bool committed_ = false;
  mode_t created_mode_ = 0600;
  dev_t device_ = 0;  // the temporary file's identity
  ino_t inode_ = 0;
  std::optional<mode_t> kept_mode_;
  WriteResult status_;
};

}  // namespace lum
