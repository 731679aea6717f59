/*
 * Reads an entry as text by skipping leading blanks and then following the quoted or the plain
 * form; refused entries come back as a default TextReading, whose kind is already kRefused.
 */
#include "runtime/console/text_entry.h"

namespace lum {
namespace {

TextReading Accepted(Bytes value) {
  TextReading r;
  r.kind = EntryReading::kAccepted;
  r.value = std::move(value);
  return r;
}

bool OnlyBlanksFrom(const Bytes& text, size_t at) {
  return text.find_first_not_of(' ', at) == Bytes::npos;
}

}  // namespace

TextReading ReadTextEntry(const Bytes& entry) {
  size_t start = entry.find_first_not_of(' ');
  if (start == Bytes::npos) return Accepted({});
  if (entry[start] == '"') {
    ++start;
    const size_t close = entry.find('"', start);
    // Without a closing quote everything after the opening one counts, trailing blanks too.
    if (close == Bytes::npos) return Accepted(entry.substr(start));
    if (!OnlyBlanksFrom(entry, close + 1)) return TextReading{};
    return Accepted(entry.substr(start, close - start));
  }
  if (entry.find(',', start) != Bytes::npos) return TextReading{};
  const size_t last = entry.find_last_not_of(' ');
  return Accepted(entry.substr(start, last + 1 - start));
}

}  // namespace lum
