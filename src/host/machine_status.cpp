/*
 * Keeps the latest status under a lock and raises a version number only when a publish changes it.
 */
#include "host/machine_status.h"

namespace lum {

void StatusBoard::Publish(MachineStatus status) {
  std::lock_guard guard(lock_);
  if (status == status_) return;
  status_ = std::move(status);
  version_.fetch_add(1, std::memory_order_acq_rel);
}

MachineStatus StatusBoard::Read() const {
  std::lock_guard guard(lock_);
  return status_;
}

}  // namespace lum
