#include "runtime/errors/messages.h"

#include <map>

namespace lum {
namespace {

const std::map<int, Bytes>& Table() {
  static const std::map<int, Bytes> table = [] {
    const std::pair<int, const char*> utf8[] = {
        {5, "Chiamata di funzione non lecita"},
        {6, "Overflow"},
        {7, "Memoria esaurita"},
        {9, "Indice fuori limite"},
        {10, "Duplice definizione"},
        {11, "Divisione per zero"},
        {13, "Mancata corrispondenza dei tipi"},
        {24, "Timeout di periferica"},
        {25, "Difetto di periferica"},
        {27, "Carta esaurita"},
        {52, "Nome o numero di file errato"},
        {53, "File non trovato"},
        {54, "Errata modalità di accesso al file"},
        {55, "File già aperto"},
        {57, "Errore di I/O su periferica"},
        {61, "Disco pieno"},
        {64, "Nome del file errato"},
        {67, "Troppi file"},
        {68, "Periferica non disponibile"},
        {70, "Permesso negato"},
        {71, "Disco non pronto"},
        {72, "Errore di supporto del disco"},
        {75, "Errore di accesso al percorso di ricerca del file"},
        {76, "Percorso di ricerca non trovato"},
    };
    std::map<int, Bytes> t;
    for (const auto& [number, message] : utf8) t[number] = Cp437(message);
    return t;
  }();
  return table;
}

}  // namespace

const Bytes& ErrorText(int number) {
  static const Bytes unknown = Cp437("Errore non visualizzabile");
  const auto& table = Table();
  const auto it = table.find(number);
  return it == table.end() ? unknown : it->second;
}

namespace text {
#define LUM_TEXT(name, utf8)            \
  const Bytes& name() {                 \
    static const Bytes t = Cp437(utf8); \
    return t;                           \
  }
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
