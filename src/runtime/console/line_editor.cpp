/*
 * Applies keys to the entry's text, position and insert flag. A key is first classified, then may
 * switch insert mode off, and then its command runs; the outcome tells the caller whether to go
 * on, beep, finish, interrupt or switch the labels. The position stays between 0 and the text's
 * length, and at the length it stands after the last character.
 */
#include "runtime/console/line_editor.h"

namespace lum {
namespace {

// Accented letters and punctuation separate words, so "3.14" counts as two.
bool InWord(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

EditOutcome LineEditor::Apply(Key key) {
  const EntryKey entry_key = ClassifyEntryKey(key);
  if (SwitchesInsertOff(key, entry_key.command)) insert_ = false;
  return Apply(entry_key);
}

EditOutcome LineEditor::Apply(const EntryKey& key) {
  switch (key.command) {
    case EntryCommand::kType:
      return Type(key.character);
    case EntryCommand::kFinish:
      return EditOutcome::kFinished;
    case EntryCommand::kBackspace:
      Backspace();
      break;
    case EntryCommand::kDelete:
      Delete();
      break;
    case EntryCommand::kLeft:
      if (position_ > 0) --position_;
      break;
    case EntryCommand::kRight:
      return Right();
    case EntryCommand::kWordLeft:
      WordLeft();
      break;
    case EntryCommand::kWordRight:
      WordRight();
      break;
    case EntryCommand::kHome:
      position_ = 0;
      break;
    case EntryCommand::kEnd:
      position_ = text_.size();
      break;
    case EntryCommand::kEraseToEnd:
      text_.erase(position_);
      break;
    case EntryCommand::kEraseAll:
      text_.clear();
      position_ = 0;
      break;
    case EntryCommand::kTab:
      return Tab();
    case EntryCommand::kToggleInsert:
      insert_ = !insert_;
      break;
    case EntryCommand::kInterrupt:
      return EditOutcome::kInterrupt;
    case EntryCommand::kKeyLabels:
      return EditOutcome::kKeyLabels;
    case EntryCommand::kIgnore:
      break;
    case EntryCommand::kRefuse:
      return EditOutcome::kBeep;
  }
  return EditOutcome::kGoOn;
}

// Overwrites, inserts or appends; the entry never passes 255 characters.
EditOutcome LineEditor::Type(uint8_t c) {
  // Overwriting keeps the length, so a full entry of 255 characters can still be changed at
  // position 10, while typing at its end beeps.
  const bool grows = insert_ || position_ == text_.size();
  if (grows && text_.size() >= kMaxLength) return EditOutcome::kBeep;
  if (grows) {
    text_.insert(position_, 1, static_cast<char>(c));
  } else {
    text_[position_] = static_cast<char>(c);
  }
  ++position_;
  return EditOutcome::kGoOn;
}

// At the start of the entry it takes the character at the position.
void LineEditor::Backspace() {
  if (position_ == 0) {
    Delete();
    return;
  }
  --position_;
  text_.erase(position_, 1);
}

void LineEditor::Delete() {
  if (position_ < text_.size()) text_.erase(position_, 1);
}

EditOutcome LineEditor::Right() {
  // The added blank goes through Type, so it is refused when the entry is full.
  if (position_ == text_.size()) return Type(' ');
  ++position_;
  return EditOutcome::kGoOn;
}

// Skips separators, then the word before them: in "ab, cd", position 4 goes to 0.
void LineEditor::WordLeft() {
  while (position_ > 0 && !InWord(text_[position_ - 1])) --position_;
  while (position_ > 0 && InWord(text_[position_ - 1])) --position_;
}

// Skips the rest of the word, then the separators: in "ab, cd", position 0 goes to 4.
void LineEditor::WordRight() {
  while (position_ < text_.size() && InWord(text_[position_])) ++position_;
  while (position_ < text_.size() && !InWord(text_[position_])) ++position_;
}

EditOutcome LineEditor::Tab() {
  // At least one blank is typed, so position 5 goes to 8 and position 8 to 16. Without insert mode
  // the blanks overwrite existing text, and blanks typed before a beep remain.
  do {
    if (Type(' ') == EditOutcome::kBeep) return EditOutcome::kBeep;
  } while (position_ % kTabStop != 0);
  return EditOutcome::kGoOn;
}

}  // namespace lum
