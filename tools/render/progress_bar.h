#pragma once
// luminota-render's one line on the terminal: pictures done, the speed and
// the time left.
#include <cstddef>
#include <string>

namespace lum::render {

// "[#########-----------]  12/32 pictures, 2.5 a second, 40x real time,
// 0:08 left"; the speed and the time left once a picture is done.
std::string ProgressBarText(size_t done, size_t total, double wall_s, double sound_s);

}  // namespace lum::render
