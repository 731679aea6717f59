// How pictures sound prepared for the look and for sound, side by side:
// each picture of the folders converted both ways, in mode 13 and in the
// mode the sound preparation picks, and walked headless with
// luminota-render's default answers. For each: the walk's minutes of
// machine time, its distinct pitches, the median and longest note, the
// share of consecutive notes on the same pitch, and the blurred OKLab
// distance from the photograph (x 100), with its ratio to the look's in
// the same mode.
//
//   bench_picture_sound FOLDER...
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/atomic_file.h"
#include "image/display_memory.h"
#include "image/memory_image_bytes.h"
#include "image/mode_picture.h"
#include "image/picture_reader.h"
#include "image/sound_figures.h"
#include "render/render_options.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace lum;

struct Walk {
  image::WalkFigures figures;
  double delta_e = 0;
};

Walk Play(const image::RgbImage& photo, image::Preparation preparation, int mode,
          const fs::path& work) {
  fs::remove_all(work);
  fs::create_directories(work / "drive");
  const render::RenderOptions defaults;
  const image::IndexedPicture picture =
      image::MakeModePicture(photo, mode, defaults.fit, defaults.dither, preparation);
  image::WriteFileAtomically((work / "drive" / "luminota.bsv").string(),
                             image::PackMemoryImage(image::EncodeDisplayMemory(picture)));
  render::Answers answers = defaults.answers;
  answers.mode = mode;
  test::WriteFile(work / "answers.keys", render::AnswerKeys(answers));
  const auto run = test::RunLuminota(
      {"--headless", "--quiet", "--dir", (work / "drive").string(), "--keys",
       (work / "answers.keys").string(), "--tone-log", (work / "tones.csv").string()},
      work);
  if (run.exit_code != 0) {
    throw std::runtime_error("luminota ended with " + std::to_string(run.exit_code) + ": " +
                             run.stderr_text);
  }
  Walk walk;
  walk.figures = image::FiguresOfToneLog(test::ReadFile(work / "tones.csv"));
  walk.delta_e = image::BlurredDeltaE(photo, defaults.fit, picture);
  return walk;
}

void PrintRow(const std::string& name, const char* preparation, int mode, const Walk& w,
              double look_delta_e) {
  const auto& f = w.figures;
  std::printf("%-16s %-6s %4d %8.1f %7zu %8.2f %8.2f %7.0f%% %7.2f %6.2f\n", name.c_str(),
              preparation, mode, f.minutes, f.pitches, f.median_s, f.longest_s,
              100 * f.repeat_share, 100 * w.delta_e, w.delta_e / look_delta_e);
  // Out before the next run: its child would write what is still buffered.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_picture_sound FOLDER...\n");
    return 2;
  }
  try {
    std::vector<fs::path> folders(argv + 1, argv + argc);
    const auto pictures = render::ListPictures(folders);
    const fs::path work =
        fs::temp_directory_path() / ("bench-picture-sound-" + std::to_string(getpid()));
    std::printf("%-16s %-6s %4s %8s %7s %8s %8s %8s %7s %6s\n", "picture", "for", "mode", "minutes",
                "pitches", "median s", "longest", "repeats", "dE x100", "/look");
    std::fflush(stdout);
    for (const auto& file : pictures) {
      const image::RgbImage photo = image::ReadPicture(file.string(), image::kDefaultMaxPixels);
      const std::string name = file.filename().string();
      for (const int mode : {image::SoundMode(), 13}) {
        const Walk look = Play(photo, image::Preparation::kLook, mode, work);
        const Walk sound = Play(photo, image::Preparation::kSound, mode, work);
        PrintRow(name, "look", mode, look, look.delta_e);
        PrintRow(name, "sound", mode, sound, look.delta_e);
      }
    }
    fs::remove_all(work);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_picture_sound: %s\n", e.what());
    return 1;
  }
  return 0;
}
