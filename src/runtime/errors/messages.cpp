/*
 * Holds the run-time texts and hands them out as references to CP437 bytes. Numbered errors are
 * looked up in one map, and the other texts each have a function generated by a macro. The texts
 * are converted on first use and kept in function-local statics, so callers may hold on to the
 * references while the program runs.
 */
#include "runtime/errors/messages.h"

#include <map>

namespace lum {
namespace {

const std::map<ErrorNumber, Bytes>& Table() {
  using enum ErrorNumber;
  static const std::map<ErrorNumber, Bytes> table = [] {
    // Written in UTF-8, where an accented letter such as à takes two bytes; in CP437 it takes one.
    const std::pair<ErrorNumber, const char*> utf8[] = {
        {kIllegalFunctionCall, "Chiamata di funzione non lecita"},
        {kOverflow, "Overflow"},
        {kOutOfMemory, "Memoria esaurita"},
        {kIndexOutOfRange, "Indice fuori limite"},
        {kDuplicateDefinition, "Duplice definizione"},
        {kDivisionByZero, "Divisione per zero"},
        {kTypeMismatch, "Mancata corrispondenza dei tipi"},
        {kDeviceTimeout, "Timeout di periferica"},
        {kDeviceFault, "Difetto di periferica"},
        {kOutOfPaper, "Carta esaurita"},
        {kBadFileNameOrNumber, "Nome o numero di file errato"},
        {kFileNotFound, "File non trovato"},
        {kWrongFileAccessMode, "Errata modalità di accesso al file"},
        {kFileAlreadyOpen, "File già aperto"},
        {kDeviceIoError, "Errore di I/O su periferica"},
        {kDiskFull, "Disco pieno"},
        {kBadFileName, "Nome del file errato"},
        {kTooManyFiles, "Troppi file"},
        {kDeviceUnavailable, "Periferica non disponibile"},
        {kPermissionDenied, "Permesso negato"},
        {kDiskNotReady, "Disco non pronto"},
        {kDiskMediumError, "Errore di supporto del disco"},
        {kPathAccessError, "Errore di accesso al percorso di ricerca del file"},
        {kPathNotFound, "Percorso di ricerca non trovato"},
    };
    std::map<ErrorNumber, Bytes> t;
    // A number listed twice would keep the later text.
    for (const auto& [number, message] : utf8) t[number] = Cp437(message);
    return t;
  }();
  return table;
}

}  // namespace

const Bytes& ErrorText(ErrorNumber number) {
  static const Bytes unknown = Cp437("Errore non visualizzabile");
  const auto& table = Table();
  const auto it = table.find(number);
  // Both branches name static objects of the same const type, so the reference returned never
  // binds to a temporary.
  return it == table.end() ? unknown : it->second;
}

namespace text {
// A name used here must match a declaration in messages.h, or callers of the declared function
// fail to link.
#define LUM_TEXT(name, utf8)            \
  const Bytes& name() {                 \
    static const Bytes t = Cp437(utf8); \
    return t;                           \
  }
// The space that ends the LowLevelFault text is needed: LowLevelReportText appends the code line
// directly to it.
LUM_TEXT(RedoEntry, "Ricominciare da capo")
LUM_TEXT(ExitPrompt, "Premere un tasto per tornare al sistema")
LUM_TEXT(Interruption, "*Interruzione*")
LUM_TEXT(Stop, "STOP")
LUM_TEXT(LowLevelFault, "errore durante l'esecuzione ")
LUM_TEXT(DosVersion, "E' necessaria una versione DOS 2.10 o successiva")
LUM_TEXT(StartUpFailure, "Errore durante l'inizializzazione dell'esecuzione")
LUM_TEXT(StackExhausted, "Spazio stack esaurito")
LUM_TEXT(StringsDamaged, "Spazio stringhe alterato")
LUM_TEXT(ExeDamaged, "Errore in un file EXE")
LUM_TEXT(DosMemoryDamaged, "Errore nella zona memoria di DOS")
LUM_TEXT(FarMemoryDamaged, "Spazio memoria a distanza alterato")
#undef LUM_TEXT
}  // namespace text

}  // namespace lum
