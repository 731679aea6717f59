// Every named error: the number a report's text stands for, and its text.
#include "runtime/errors/error_number.h"

#include <gtest/gtest.h>

#include <set>

#include "runtime/errors/messages.h"

namespace lum {
namespace {

struct NamedError {
  ErrorNumber name;
  int number;
  const char* utf8;
};

class ErrorNumbers : public ::testing::TestWithParam<NamedError> {};

TEST_P(ErrorNumbers, HaveTheirNumberAndText) {
  const NamedError& e = GetParam();
  EXPECT_EQ(static_cast<int>(e.name), e.number);
  // The table is written in UTF-8 while ErrorText gives code page 437, so the expected text is
  // converted first. Plain ASCII texts would match either way; the accented ones, such as numbers
  // 54 and 55, depend on it.
  EXPECT_EQ(ErrorText(e.name), Cp437(e.utf8)) << e.number;
}

using enum ErrorNumber;
// Both tests read this table: the first checks each row, and the second treats every number not
// listed here as unnamed. A newly named error therefore needs a row here, or the fallback test
// fails on its number.
const NamedError kNamed[] = {
    {kIllegalFunctionCall, 5, "Chiamata di funzione non lecita"},
    {kOverflow, 6, "Overflow"},
    {kOutOfMemory, 7, "Memoria esaurita"},
    {kIndexOutOfRange, 9, "Indice fuori limite"},
    {kDuplicateDefinition, 10, "Duplice definizione"},
    {kDivisionByZero, 11, "Divisione per zero"},
    {kTypeMismatch, 13, "Mancata corrispondenza dei tipi"},
    {kDeviceTimeout, 24, "Timeout di periferica"},
    {kDeviceFault, 25, "Difetto di periferica"},
    {kOutOfPaper, 27, "Carta esaurita"},
    {kBadFileNameOrNumber, 52, "Nome o numero di file errato"},
    {kFileNotFound, 53, "File non trovato"},
    {kWrongFileAccessMode, 54, "Errata modalità di accesso al file"},
    {kFileAlreadyOpen, 55, "File già aperto"},
    {kDeviceIoError, 57, "Errore di I/O su periferica"},
    {kDiskFull, 61, "Disco pieno"},
    {kBadFileName, 64, "Nome del file errato"},
    {kTooManyFiles, 67, "Troppi file"},
    {kDeviceUnavailable, 68, "Periferica non disponibile"},
    {kPermissionDenied, 70, "Permesso negato"},
    {kDiskNotReady, 71, "Disco non pronto"},
    {kDiskMediumError, 72, "Errore di supporto del disco"},
    {kPathAccessError, 75, "Errore di accesso al percorso di ricerca del file"},
    {kPathNotFound, 76, "Percorso di ricerca non trovato"},
};

// The number becomes the test's name, and GoogleTest requires such names to be unique, so no
// number may appear twice in the table.
INSTANTIATE_TEST_SUITE_P(Table, ErrorNumbers, ::testing::ValuesIn(kNamed),
                         [](const auto& info) { return std::to_string(info.param.number); });

// Every number from 1 to 255 without a name falls back to the one text.
TEST(ErrorNumbers, WithoutANameFallBack) {
  std::set<int> named;
  for (const NamedError& e : kNamed) named.insert(e.number);
  for (int n = 1; n <= 255; ++n) {
    // With 24 numbers in the table, 231 of the 255 reach the check: 8 is tested for the fallback
    // text, while 9 is skipped.
    if (named.count(n)) continue;
    EXPECT_EQ(ErrorText(static_cast<ErrorNumber>(n)), Cp437("Errore non visualizzabile")) << n;
  }
}

}  // namespace
}  // namespace lum
