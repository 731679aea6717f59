#pragma once
// The program's fixed lines.
#include "base/cp437.h"

namespace lum {

// 76 characters: nine blanks, the title, nine blanks.
const Bytes& TitleBanner();
// 57 characters, the first and last being character 247.
const Bytes& CreditLine();

}  // namespace lum
