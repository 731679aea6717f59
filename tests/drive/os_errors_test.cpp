/*
 * Checks the table that turns an errno of the system into the program's error number. The step at
 * which a call failed is part of the key, because the same errno can mean different things: ENOENT
 * gives 53 when a file is opened but 76 when one is created. Each row names an errno, a step and
 * the expected number. A last test checks that raising an error goes through the same mapping.
 */
#include "drive/os_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/errors/raise.h"
#include "support/case_name.h"

namespace lum {
namespace {

struct OsErrorRow {
  int err;
  FileStep step;
  int number;
};

class OsErrorTable : public ::testing::TestWithParam<OsErrorRow> {};

// The number is compared as an int so that a failure prints it as the rows write it, and the
// message adds the errno and the step.
TEST_P(OsErrorTable, GivesItsNumber) {
  const OsErrorRow& r = GetParam();
  EXPECT_EQ(static_cast<int>(ErrorNumberFor(r.err, r.step)), r.number)
      << "errno " << r.err << " at step " << static_cast<int>(r.step);
}

// The EINVAL rows go through all six steps, so each step's fallback number is fixed. A new rule
// for an errno should leave them unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, OsErrorTable,
    ::testing::Values(
        // missing things
        OsErrorRow{ENOENT, FileStep::kOpen, 53}, OsErrorRow{ENOENT, FileStep::kCreate, 76},
        OsErrorRow{ENOENT, FileStep::kFolder, 76}, OsErrorRow{ENOTDIR, FileStep::kOpen, 76},
        OsErrorRow{ELOOP, FileStep::kCreate, 76},
        // refused access and locks
        OsErrorRow{EACCES, FileStep::kOpen, 75}, OsErrorRow{EACCES, FileStep::kCreate, 75},
        OsErrorRow{EPERM, FileStep::kWrite, 75}, OsErrorRow{EISDIR, FileStep::kOpen, 75},
        OsErrorRow{EROFS, FileStep::kCreate, 70}, OsErrorRow{EWOULDBLOCK, FileStep::kLock, 70},
        OsErrorRow{EBUSY, FileStep::kWrite, 70}, OsErrorRow{ETXTBSY, FileStep::kCreate, 70},
        // space: no directory entry while creating, a full disk while writing
        OsErrorRow{ENOSPC, FileStep::kCreate, 67}, OsErrorRow{ENOSPC, FileStep::kWrite, 61},
        OsErrorRow{EDQUOT, FileStep::kWrite, 61}, OsErrorRow{EFBIG, FileStep::kWrite, 61},
        OsErrorRow{EMFILE, FileStep::kOpen, 67}, OsErrorRow{ENFILE, FileStep::kCreate, 67},
        OsErrorRow{ENAMETOOLONG, FileStep::kOpen, 64},
        // device failures
        OsErrorRow{EIO, FileStep::kWrite, 25}, OsErrorRow{EIO, FileStep::kRead, 57},
        OsErrorRow{EIO, FileStep::kOpen, 57}, OsErrorRow{ENOMEDIUM, FileStep::kOpen, 71},
        OsErrorRow{EMEDIUMTYPE, FileStep::kRead, 72}, OsErrorRow{ETIMEDOUT, FileStep::kWrite, 24},
        OsErrorRow{ENODEV, FileStep::kOpen, 68}, OsErrorRow{ENXIO, FileStep::kCreate, 68},
        // what no rule names: the step's own number
        OsErrorRow{EINVAL, FileStep::kOpen, 53}, OsErrorRow{EINVAL, FileStep::kCreate, 67},
        OsErrorRow{EINVAL, FileStep::kRead, 54}, OsErrorRow{EINVAL, FileStep::kWrite, 61},
        OsErrorRow{EINVAL, FileStep::kFolder, 76}, OsErrorRow{EINVAL, FileStep::kLock, 70}),
    [](const auto& info) {
      // The index is needed to keep the names apart: EIO gives 57 both for reading and for
      // opening, so errno and number alone would name two tests alike.
      return test::CaseName(info.index, "Errno", info.param.err, "Error", info.param.number);
    });

TEST(OsErrors, RaiseThrowsTheMappedNumber) {
  try {
    // The table above gives 61 for this pair, while ENOSPC at the creating step would give 67.
    RaiseOsError(ENOSPC, FileStep::kWrite);
    FAIL() << "no error raised";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), ErrorNumber::kDiskFull);
  }
}

}  // namespace
}  // namespace lum
