#pragma once
// What a converted picture is made for: to look like the picture (the
// mode's nearest colours, dithered as asked) or to play as a melody while
// it still looks like it (colour numbers that step with the light, the
// darkest tones silent, a pattern dither between neighbouring numbers).
#include <optional>
#include <string>

namespace lum::image {

enum class Preparation { kLook, kSound };

std::optional<Preparation> ParsePreparation(const std::string& name);

// The mode a picture prepared for sound is made for when none is asked
// for: four colours at 320 x 200, the smallest steps between colour numbers
// at the narrowest width, so that notes stay short and the walk minutes.
int SoundMode();

}  // namespace lum::image
