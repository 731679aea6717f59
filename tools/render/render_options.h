#pragma once
// luminota-render's command line: the pictures, the mode and the seven
// answers of the sound settings, and where the results go.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "image/dither.h"
#include "image/fit.h"
#include "image/preparation.h"
#include "runtime/display/adapter_profile.h"

namespace lum::render {

using lum::OptionError;

// The seven answers, as the program's dialogue takes them.
struct Answers {
  int mode = 13;  // the look's; the sound preparation picks its own
  std::string silence = "0";
  char rows = 'B';     // (B)asso, (A)lto: start at the bottom or the top
  char columns = 'S';  // (S)inistra, (D)estra: from the left or the right
  char tiles = 'L';    // (L)imitati 8 x 5, (A)mpi 8 x 10
  char scan = 'R';     // (R)ighe, (C)olonne
  char band = 'R';     // (R)istretta, (L)arga
  char rhythm = 'S';   // (S)erpentino, (G)aussiano
};

struct RenderOptions {
  std::vector<std::filesystem::path> inputs;  // files and folders, as given
  std::filesystem::path out_dir;
  Answers answers;
  image::FitMode fit = image::FitMode::kContain;
  image::DitherMode dither = image::DitherMode::kFloydSteinberg;  // the look's
  image::Preparation preparation = image::Preparation::kSound;
  AdapterProfile adapter;  // the converter's and the program's
  int jobs = 0;            // 0: the number of cores
  std::string video;       // "", "mp4", "webm" or "mkv"
  std::string video_size;  // passed on as it is
  std::string video_fps;
  bool wav = false;  // a 16-bit WAV in place of the FLAC file
  bool quiet = false;
  bool help = false, version = false;
};

// The summary's line on how the pictures were prepared, and in which mode.
std::string PreparationLine(const RenderOptions& o);

// Throws OptionError with one line.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args);
std::string UsageText();

// The key script that gives the answers, lets the walk play to its end
// and passes the closing sequence: after the answers one key a second,
// which the walk takes and ignores. It takes at most one a tile, and no
// mode has more than 7,680 tiles, so the 21,600 keys of 6 hours outlast
// any walk; the closing sequence gets the next three.
std::string AnswerKeys(const Answers& answers, int hours = 6);

// The pictures of the inputs: files as given, folders' picture files
// (by extension) sorted by name. Throws OptionError for an input that is
// neither.
std::vector<std::filesystem::path> ListPictures(const std::vector<std::filesystem::path>& inputs);

}  // namespace lum::render
