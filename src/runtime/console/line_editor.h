#pragma once
// The entry being typed: its text, the editing position and the insert flag,
// and what each command of the key table does to them. No screen: the echo
// redraws whatever changed.
#include <cstddef>

#include "base/cp437.h"
#include "runtime/console/entry_keys.h"

namespace lum {

enum class EditOutcome {
  kGoOn,       // keep reading keys
  kBeep,       // refused; the entry is as it was (or as far as it got)
  kFinished,   // Enter
  kInterrupt,  // Ctrl+C, Ctrl+Break
  kKeyLabels,  // show or hide the function-key label line
};

class LineEditor {
 public:
  static constexpr size_t kMaxLength = 255;
  static constexpr size_t kTabStop = 8;

  const Bytes& text() const { return text_; }
  size_t position() const { return position_; }
  bool insert_mode() const { return insert_; }

  EditOutcome Apply(Key key);
  EditOutcome Apply(const EntryKey& key);

 private:
  EditOutcome Type(uint8_t c);
  void Backspace();
  void Delete();
  EditOutcome Right();
  void WordLeft();
  void WordRight();
  EditOutcome Tab();

  Bytes text_;
  size_t position_ = 0;
  bool insert_ = false;
};

}  // namespace lum
