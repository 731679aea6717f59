/*
 * Checks how a typed name becomes a full path of the form C:\FOLDER\NAME.EXT, or which error
 * refuses it. One table-driven test serves both the accepted and the refused rows, with the row's
 * error number deciding which way is checked. Separate tests cover the length limit, whose inputs
 * are built by repetition, and the splitting of a full path into its components. Nothing here
 * touches the disk: names are resolved as text against the current directory given in the row.
 */
#include "drive/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/errors/raise.h"
#include "support/case_name.h"

namespace lum {
namespace {

struct NameRow {
  std::string name;
  std::string current_directory;
  std::string full_path;  // empty when an error is expected
  // 0 marks a name that must be accepted; any other value is the number of the error expected.
  int error = 0;
};

class NameTable : public ::testing::TestWithParam<NameRow> {};

// Accepted rows compare the resulting path. Refused rows must throw a RunTimeError with the row's
// number, and a name that gets through is reported together with the path it gave.
TEST_P(NameTable, NormalisesOrRefuses) {
  const NameRow& r = GetParam();
  if (r.error == 0) {
    EXPECT_EQ(NormaliseFileName(r.name, r.current_directory), r.full_path) << r.name;
    return;
  }
  try {
    const Bytes got = NormaliseFileName(r.name, r.current_directory);
    // FAIL leaves the function without throwing, so the handler below does not see it.
    FAIL() << r.name << " gave " << got << ", not error " << r.error;
  } catch (const RunTimeError& e) {
    EXPECT_EQ(static_cast<int>(e.number()), r.error) << r.name;
  }
}

// Relative names start from the current directory, and "." and ".." are resolved before wildcards
// are judged: in x\a*\..\b the a* is cancelled, so the name passes. The CP437 literal is split
// because "\x87a" would be read as one longer hexadecimal escape. The index is passed for the
// test's name since several rows share "foto".
INSTANTIATE_TEST_SUITE_P(
    Accepted, NameTable,
    ::testing::Values(
        NameRow{"luminota.bsv", "\\", "C:\\LUMINOTA.BSV"},
        NameRow{"LUMINOTA.TON", "\\", "C:\\LUMINOTA.TON"},
        NameRow{"c:luminota.ton", "\\", "C:\\LUMINOTA.TON"},
        NameRow{"C:\\Pic\\Foto.bsv", "\\", "C:\\PIC\\FOTO.BSV"},
        NameRow{"/pic/foto.bsv", "\\", "C:\\PIC\\FOTO.BSV"},
        NameRow{"foto", "\\SUB", "C:\\SUB\\FOTO"}, NameRow{"foto", "\\SUB\\", "C:\\SUB\\FOTO"},
        NameRow{"\\foto", "\\SUB", "C:\\FOTO"}, NameRow{"..\\foto", "\\SUB", "C:\\FOTO"},
        NameRow{".\\a\\.\\b\\..\\foto", "\\", "C:\\A\\FOTO"},
        // only a to z change case; CP437 letters stay as they are
        NameRow{"\x87"
                "a.ton",
                "\\",
                "C:\\\x87"
                "A.TON"},
        // 8.3: the base cut to 8, the extension to 3
        NameRow{"abcdefghij.tonx", "\\", "C:\\ABCDEFGH.TON"},
        // a ninth character without a dot starts the extension
        NameRow{"abcdefghi", "\\", "C:\\ABCDEFGH.I"},
        NameRow{"abcdefghijklm", "\\", "C:\\ABCDEFGH.IJK"},
        NameRow{"longfoldername\\x", "\\", "C:\\LONGFOLD.ERN\\X"},
        NameRow{"foto.", "\\", "C:\\FOTO"},
        // wildcards only count in the last component
        NameRow{"a*\\foto", "\\", "C:\\A*\\FOTO"}, NameRow{"x\\a*\\..\\b", "\\", "C:\\X\\B"}),
    [](const auto& info) { return test::CaseName(info.index, info.param.name); });

// An empty name gives 52, a drive other than C gives 68 and each other fault 64. In the last row
// ".." removes b, so a? becomes the component that names the file and its wildcard is refused.
// Likewise a\.. leaves no file name at all.
INSTANTIATE_TEST_SUITE_P(
    Refused, NameTable,
    ::testing::Values(NameRow{"", "\\", "", 52}, NameRow{"d:foto", "\\", "", 68},
                      NameRow{"A:\\foto", "\\", "", 68}, NameRow{"..\\foto", "\\", "", 64},
                      NameRow{"a\\..\\..\\foto", "\\", "", 64}, NameRow{"foto\x1f", "\\", "", 64},
                      NameRow{"fo\"to", "\\", "", 64}, NameRow{"fo+to", "\\", "", 64},
                      NameRow{"fo,to", "\\", "", 64}, NameRow{"fo:to", "\\", "", 64},
                      NameRow{"fo;to", "\\", "", 64}, NameRow{"fo<to", "\\", "", 64},
                      NameRow{"fo=to", "\\", "", 64}, NameRow{"fo>to", "\\", "", 64},
                      NameRow{"fo[to", "\\", "", 64}, NameRow{"fo]to", "\\", "", 64},
                      NameRow{"fo|to", "\\", "", 64}, NameRow{"fo*to", "\\", "", 64},
                      NameRow{"fo?to", "\\", "", 64}, NameRow{"a.b.c", "\\", "", 64},
                      NameRow{".foto", "\\", "", 64}, NameRow{"...", "\\", "", 64},
                      NameRow{"a\\\\b", "\\", "", 64}, NameRow{"foto\\", "\\", "", 64},
                      NameRow{"c:", "\\", "", 64}, NameRow{"\\", "\\", "", 64},
                      NameRow{"a\\..", "\\", "", 64},
                      // the component that names the file, once resolved
                      NameRow{"a?\\b\\..", "\\", "", 64}),
    [](const auto& info) { return test::CaseName(info.index, info.param.name); });

// The limit counts the resolved full path before the 8.3 cut: "C:\" and 126
// letters make 129 characters, one more is refused.
TEST(FileNames, FullPathOfMoreThan129CharactersIsRefused) {
  // The 126 letters pass the limit and are then cut to 8 and 3, so the short result says nothing
  // of the length that was counted.
  EXPECT_EQ(NormaliseFileName("\\" + std::string(126, 'A')), "C:\\AAAAAAAA.AAA");
  try {
    NormaliseFileName("\\" + std::string(127, 'A'));
    FAIL() << "130 characters accepted";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), ErrorNumber::kBadFileName);
  }
  // With "C:\" in front the unresolved text would have 3 + 5 + 122 = 130 characters. Once a\.. is
  // gone, 125 remain, so the name is accepted.
  EXPECT_EQ(NormaliseFileName("a\\..\\" + std::string(122, 'A')), "C:\\AAAAAAAA.AAA");
}

TEST(FileNames, ComponentsOfAFullPath) {
  // The drive and root are dropped, and the last component is the file's name with its extension.
  EXPECT_EQ(PathComponents("C:\\A\\B.TON"), (std::vector<Bytes>{"A", "B.TON"}));
  EXPECT_EQ(PathComponents("C:\\LUMINOTA.TON"), (std::vector<Bytes>{"LUMINOTA.TON"}));
}

}  // namespace
}  // namespace lum
