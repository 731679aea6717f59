#include "image/preparation.h"

namespace lum::image {

std::optional<Preparation> ParsePreparation(const std::string& name) {
  if (name == "look") return Preparation::kLook;
  if (name == "sound") return Preparation::kSound;
  return std::nullopt;
}

const char* PreparationName(Preparation preparation) {
  return preparation == Preparation::kSound ? "sound" : "look";
}

int SoundMode() {
  return 1;
}

}  // namespace lum::image
