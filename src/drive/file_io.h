#pragma once
// The drive's loads and saves reach the disk through the host's one table of
// file calls (the seam that tests replace) and its owned descriptor.
#include "output/file_calls.h"
