#pragma once
// One output file of a run (a recording, a log, a transcript, a snapshot),
// written so that nothing is lost silently and no existing file is spoilt:
//
//   target                 while the run goes            at Finish
//   exists, regular        a temporary file beside it    takes the target's place
//   does not exist         the file itself, as it grows  stays
//     (Shown::kWhenWhole)  a temporary file beside it    takes the target's place
//   a pipe or a device,    straight through              closed
//   /dev/stdout and kin
//
// A new file is written under its own name so that a run can be watched
// (tail -f on the tone log, a test reading the transcript); a run that fails
// removes it again, so either way a failed run leaves the target as it was.
// Every write, flush and close is checked. The first failure is reported to
// the run's RunFailure as "NAME: reason"; from then on the file takes no
// more bytes and is never put in place. Nothing after the constructor
// throws, so the writers may run under the tick lock and on any thread.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/atomic_file.h"
#include "output/run_failure.h"

namespace lum {

// An output that cannot be opened: "NAME: reason".
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputFile {
 public:
  // When a new file shows under its name: as it grows (a run's recordings,
  // logs and transcript), or only once whole (a snapshot, a converted
  // picture: nothing watches them grow).
  enum class Shown { kAsItGrows, kWhenWhole };

  // Opens the output; throws OutputError when it cannot. Failures later on
  // go to `failure` (nothing: a RunFailure of the file's own).
  explicit OutputFile(std::string name, RunFailure* failure = nullptr,
                      Shown shown = Shown::kAsItGrows);
  ~OutputFile();  // an output not finished is abandoned
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Buffered; the buffer goes to the file when full and at Flush.
  void Write(const void* bytes, size_t size);
  void Flush();
  // Bytes written again at `offset` (a header's sizes). A pipe cannot be
  // patched: there the bytes are dropped.
  void WriteAt(uint64_t offset, const void* bytes, size_t size);
  // `bytes` (whole 4 KiB blocks) inserted at the file's start, the rest
  // moved on: room for a header that outgrew its place. False for a pipe,
  // and after a failure (which it reports).
  bool InsertAtStart(uint64_t bytes);
  // Pushed to the disk, closed and in place. When this run has failed, at
  // this output or another, abandoned instead. Runs once.
  void Finish();
  // The target left as it was before the run.
  void Abandon();

  bool failed() const { return failed_ || failure_->failed(); }
  // Where the failures went: the first one's line.
  const RunFailure& failure() const { return *failure_; }
  const std::string& name() const { return name_; }
  // A pipe or a device, written straight through: no WriteAt, no seeking.
  bool streamed() const { return kind_ == Kind::kStream; }

 private:
  enum class Kind { kReplace, kNew, kStream };
  bool OpenNew();  // false when the name is taken (kReplace then)
  void Fail(int error);
  bool PushBuffer();
  int WriteOut(const uint8_t* bytes, size_t size);  // the errno of a failure, else 0

  std::string name_;
  RunFailure own_failure_;
  RunFailure* failure_;
  Kind kind_ = Kind::kNew;
  std::unique_ptr<AtomicFile> replacement_;  // kReplace
  UniqueFd fd_;                              // kNew, kStream
  UniqueFd folder_;                          // kNew: where it was made,
  std::string base_;                         // under this name,
  dev_t device_ = 0;                         // as this file
  ino_t inode_ = 0;
  std::vector<uint8_t> buffer_;
  bool failed_ = false;
  bool stopped_ = false;  // a stream whose reader took nothing before a stop
  bool done_ = false;
};

}  // namespace lum
