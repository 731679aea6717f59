#pragma once
// What the machine is doing, for a window title: the kind of wait, the
// question being answered, the walk's live controls. The services publish
// it (Host::status()) and a window reads it; nothing the program does or
// writes depends on it.
//
//   console: a key wait, a question   --Publish-->  StatusBoard  --Read--> window title
//   program: the walk's octave and note length
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace lum {

struct MachineStatus {
  enum class Activity : uint8_t {
    kRunning,   // nothing to tell
    kKeyWait,   // waits for any key
    kQuestion,  // waits for the answer to `question`
    kWalk,      // plays the picture, with these controls
  };
  Activity activity = Activity::kRunning;
  std::string question;    // as printed, CP437
  int octave = 0;          // the walk's register (5: middle C)
  double note_length = 0;  // the walk's length factor (1 at the start)
  friend bool operator==(const MachineStatus&, const MachineStatus&) = default;
};

// The last status published; any thread.
class StatusBoard {
 public:
  void Publish(MachineStatus status);
  MachineStatus Read() const;
  // Changes with every Publish that changed the status.
  uint64_t version() const { return version_.load(std::memory_order_acquire); }

 private:
  mutable std::mutex lock_;
  MachineStatus status_;
  std::atomic<uint64_t> version_{0};
};

}  // namespace lum
