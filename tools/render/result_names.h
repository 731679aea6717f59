#pragma once
// The names luminota-render gives and shows: a result folder for each
// picture that no other picture of the batch can take, and a file name
// shown on a terminal without its bytes acting on it.
#include <string>

namespace lum::render {

// The picture's file name, extension and all, as a folder name: '%', a
// leading '.', control bytes and DEL as %XX, so that different names stay
// different and none is "." or ".."; cut to leave room for a suffix.
std::string FolderName(const std::string& file_name);
// The same folder name made unique with its `n`th suffix (n >= 2): "%-n",
// which no escaped name holds.
std::string NumberedName(const std::string& folder, int n);
// The stem for the files in a folder (NAME.flac, NAME.png, ...): the
// picture's stem, escaped the same way and short enough for the longest
// suffix to fit a file name.
std::string FileStem(const std::string& stem);

// A name as a terminal shows it: control bytes, DEL and bytes that are not
// UTF-8 as \xNN, a backslash as \\.
std::string Shown(const std::string& name);

}  // namespace lum::render
