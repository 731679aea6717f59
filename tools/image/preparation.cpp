/*
 * Matches preparation names exactly, case included, and fixes the default sound mode.
 */
#include "image/preparation.h"

namespace lum::image {

std::optional<Preparation> ParsePreparation(const std::string& name) {
  if (name == "look") return Preparation::kLook;
  if (name == "sound") return Preparation::kSound;
  return std::nullopt;
}

int SoundMode() {
  return 1;
}

}  // namespace lum::image
