/*
 * Checks, key by key, which entry command a key press is classified as and whether it also
 * switches insert mode off. KeyOf turns the name in a table row into a Key, and one parameterised
 * body passes that to ClassifyEntryKey and then hands the command it got to SwitchesInsertOff. The
 * tables separate editing keys, keys that are ignored or refused, and control characters typed as
 * text; a last test looks at the character code a typed key carries.
 */
#include "runtime/console/entry_keys.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace lum {
namespace {

using C = EntryCommand;

struct Row {
  const char* name;  // a key-script name, or one character typed as it stands
  EntryCommand command;
  // Depends on the key as well as the command: Ctrl+J and F1 both give kIgnore, yet only Ctrl+J
  // expects true.
  bool insert_off;
};

// A one-character name goes through KeyForCharacter, so "a" or a blank needs no script name;
// others go to KeyFromName. An unknown name records a failure and yields an empty Key, so the
// optional is not dereferenced while empty.
Key KeyOf(const char* name) {
  // The cast keeps a character above 0x7F from turning negative where char is signed.
  if (name[0] != '\0' && name[1] == '\0') return KeyForCharacter(static_cast<uint8_t>(name[0]));
  const auto key = KeyFromName(name);
  if (!key) ADD_FAILURE() << "no key named " << name;
  return key.value_or(Key{});
}

// Holds no state; the instantiations below share its one test body, so covering another key takes
// only a new row.
class EntryKeyTable : public ::testing::TestWithParam<Row> {};

TEST_P(EntryKeyTable, GivesTheCommandAndItsEffectOnInsertMode) {
  const Row& r = GetParam();
  const Key key = KeyOf(r.name);
  const EntryKey entry_key = ClassifyEntryKey(key);
  // The next check uses the command returned here, not the expected one, so one wrong
  // classification can fail both.
  EXPECT_EQ(entry_key.command, r.command) << r.name;
  EXPECT_EQ(SwitchesInsertOff(key, entry_key.command), r.insert_off) << r.name;
}

// Control characters sit beside the named keys they equal, such as Ctrl+H and Backspace. Ins
// expects false because its change of mode is the command kToggleInsert itself, not this switching
// off.
INSTANTIATE_TEST_SUITE_P(
    Editing, EntryKeyTable,
    ::testing::Values(Row{"a", C::kType, false}, Row{" ", C::kType, false},
                      Row{"Enter", C::kFinish, true}, Row{"Ctrl+M", C::kFinish, true},
                      Row{"Grey+Enter", C::kFinish, true}, Row{"Backspace", C::kBackspace, false},
                      Row{"Ctrl+H", C::kBackspace, false}, Row{"Del", C::kDelete, false},
                      Row{"Grey+Del", C::kDelete, false}, Row{"Left", C::kLeft, true},
                      Row{"Ctrl+]", C::kLeft, true}, Row{"Grey+Left", C::kLeft, true},
                      Row{"Right", C::kRight, true}, Row{"Ctrl+\\", C::kRight, true},
                      Row{"Ctrl+Left", C::kWordLeft, true}, Row{"Ctrl+B", C::kWordLeft, true},
                      Row{"Ctrl+Right", C::kWordRight, true}, Row{"Ctrl+F", C::kWordRight, true},
                      Row{"Home", C::kHome, true}, Row{"Ctrl+K", C::kHome, true},
                      Row{"End", C::kEnd, true}, Row{"Ctrl+N", C::kEnd, true},
                      Row{"Ctrl+End", C::kEraseToEnd, true}, Row{"Ctrl+E", C::kEraseToEnd, true},
                      Row{"Esc", C::kEraseAll, true}, Row{"Ctrl+U", C::kEraseAll, true},
                      Row{"Tab", C::kTab, false}, Row{"Ctrl+I", C::kTab, false},
                      Row{"Ins", C::kToggleInsert, false}, Row{"Ctrl+R", C::kToggleInsert, false},
                      Row{"Ctrl+C", C::kInterrupt, true}, Row{"Ctrl+Break", C::kInterrupt, true},
                      Row{"Ctrl+T", C::kKeyLabels, false}),
    [](const auto& info) { return test::CaseName(info.index, info.param.name); });

// Near neighbours fall on different sides, so a change to one range of keys shows up here: F1 is
// ignored but Shift+F1 refused, Ctrl+Up ignored but Up refused.
INSTANTIATE_TEST_SUITE_P(
    IgnoredAndRefused, EntryKeyTable,
    ::testing::Values(Row{"Ctrl+J", C::kIgnore, true}, Row{"F1", C::kIgnore, false},
                      Row{"F10", C::kIgnore, false}, Row{"F12", C::kIgnore, false},
                      Row{"Ctrl+Up", C::kIgnore, false}, Row{"Alt+Enter", C::kIgnore, false},
                      Row{"Up", C::kRefuse, false}, Row{"Down", C::kRefuse, false},
                      Row{"PgUp", C::kRefuse, false}, Row{"PgDn", C::kRefuse, false},
                      Row{"Ctrl+Home", C::kRefuse, false}, Row{"Ctrl+PgUp", C::kRefuse, false},
                      Row{"Ctrl+PgDn", C::kRefuse, false}, Row{"Ctrl+G", C::kRefuse, false},
                      Row{"Ctrl+L", C::kRefuse, false}, Row{"Shift+Tab", C::kRefuse, false},
                      Row{"Alt+A", C::kRefuse, false}, Row{"Alt+5", C::kRefuse, false},
                      Row{"Shift+F1", C::kRefuse, false}, Row{"Ctrl+F5", C::kRefuse, false},
                      Row{"Alt+F12", C::kRefuse, false}),
    [](const auto& info) { return test::CaseName(info.index, info.param.name); });

// The other control characters are typed into the entry.
INSTANTIATE_TEST_SUITE_P(
    ControlCharactersTyped, EntryKeyTable,
    ::testing::Values(Row{"Ctrl+A", C::kType, false}, Row{"Ctrl+D", C::kType, false},
                      Row{"Ctrl+O", C::kType, false}, Row{"Ctrl+P", C::kType, false},
                      Row{"Ctrl+Q", C::kType, false}, Row{"Ctrl+S", C::kType, false},
                      Row{"Ctrl+V", C::kType, false}, Row{"Ctrl+W", C::kType, false},
                      Row{"Ctrl+X", C::kType, false}, Row{"Ctrl+Y", C::kType, false},
                      Row{"Ctrl+Z", C::kType, false}),
    [](const auto& info) { return test::CaseName(info.index, info.param.name); });

// Ctrl+A to Ctrl+Z are the codes 1 to 26. The 0x85 line makes sure that a character above 0x7F
// comes back as 0x85 and not as a negative number.
TEST(EntryKey, ATypedControlCharacterCarriesItsCode) {
  EXPECT_EQ(ClassifyEntryKey(*KeyFromName("Ctrl+A")).character, 1);
  EXPECT_EQ(ClassifyEntryKey(*KeyFromName("Ctrl+Z")).character, 26);
  EXPECT_EQ(ClassifyEntryKey(KeyForCharacter(0x85)).character, 0x85);
}

}  // namespace
}  // namespace lum
