#pragma once
// The message table: every text the run-time services show, in CP437.
#include <string_view>

#include "base/cp437.h"
#include "runtime/errors/error_number.h"

namespace lum {

// The text of a numbered error; "Errore non visualizzabile" for a number
// without one.
const Bytes& ErrorText(ErrorNumber number);

// The other texts of the table.
namespace text {
const Bytes& RedoEntry();         // "Ricominciare da capo"
const Bytes& ExitPrompt();        // "Premere un tasto per tornare al sistema"
const Bytes& Interruption();      // "*Interruzione*"
const Bytes& Stop();              // "STOP"
const Bytes& LowLevelFault();     // "errore durante l'esecuzione "
const Bytes& DosVersion();        // "E' necessaria una versione DOS 2.10 o successiva"
const Bytes& StartUpFailure();    // "Errore durante l'inizializzazione dell'esecuzione"
const Bytes& StackExhausted();    // "Spazio stack esaurito"
const Bytes& StringsDamaged();    // "Spazio stringhe alterato"
const Bytes& ExeDamaged();        // "Errore in un file EXE"
const Bytes& DosMemoryDamaged();  // "Errore nella zona memoria di DOS"
const Bytes& FarMemoryDamaged();  // "Spazio memoria a distanza alterato"
}  // namespace text

}  // namespace lum
