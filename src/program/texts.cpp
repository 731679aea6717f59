/*
 * Converts two fixed lines to code page 437 on first use and returns the same static copy
 * afterwards.
 */
#include "program/texts.h"

namespace lum {

const Bytes& TitleBanner() {
  static const Bytes banner =
      Cp437("         LUMINOTA  -  ogni tassello un colore, ogni colore una nota         ");
  return banner;
}

const Bytes& CreditLine() {
  static const Bytes credit = Cp437("≈ LUMINOTA: immagini in suoni per l'altoparlante del PC ≈");
  return credit;
}

}  // namespace lum
