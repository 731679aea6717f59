/*
 * Plays a key script on a machine without a window and collects its exit code, transcript and last
 * awaited screen, for comparison with a windowed run. A keyboard wrapped around the host's
 * scripted one calls back when the script is used up and a key is awaited, and the frame is copied
 * at that moment. Two helpers write a picture file and scale a frame to 640x480.
 */
#include "window/headless_reference.h"

#include "app/run/machine_run.h"
#include "host/headless/headless_host.h"
#include "support/test_support.h"

namespace lum::test {
namespace {

// Notes the screen when the program waits with nothing more to type.
class LastWaitKeyboard : public Keyboard {
 public:
  LastWaitKeyboard(ScriptedKeyboard& keys, std::function<void()> on_last_wait)
      : keys_(keys), on_last_wait_(std::move(on_last_wait)) {}
  std::optional<Key> TakeKey() override { return keys_.TakeKey(); }
  Key WaitKey() override {
    if (keys_.ScriptDone()) {
      // A key that is still ready is handed out first, so the callback runs only when the program
      // would really wait.
      if (auto key = keys_.TakeKey()) return *key;
      on_last_wait_();
    }
    return keys_.WaitKey();
  }
  void Flush() override { keys_.Flush(); }

 private:
  ScriptedKeyboard& keys_;
  std::function<void()> on_last_wait_;
};

class ReferenceHost : public HeadlessHost {
 public:
  // The base's keyboard is called by its qualified name because the override returns keys_, which
  // is still being built here.
  ReferenceHost(const MachineOptions& options, std::function<void()> on_last_wait)
      : HeadlessHost(options),
        keys_(dynamic_cast<ScriptedKeyboard&>(HeadlessHost::keyboard()), std::move(on_last_wait)) {}
  Keyboard& keyboard() override { return keys_; }

 private:
  LastWaitKeyboard keys_;
};

}  // namespace

HeadlessReference RunHeadlessReference(const std::string& key_script,
                                       const std::filesystem::path& drive_root) {
  TempDir scratch;
  RunOptions options;
  options.console.transcript_file = (scratch / "transcript.txt").string();
  options.setup.drive_root = drive_root;
  HeadlessReference reference;
  {
    // The host needs the callback before the run exists, so the lambda holds this pointer by
    // reference; it must be set before Machine() starts.
    Services* services = nullptr;
    ReferenceHost host({ParseKeyScript(key_script, /*line_end_is_enter=*/true)},
                       [&] { services->display.CopyFrame(reference.frame); });
    MachineRun run(host, options);
    services = &run.services();
    reference.exit_code = run.Machine();
  }
  reference.transcript = ReadFile(scratch / "transcript.txt");
  return reference;
}

void WriteMode13Picture(const std::filesystem::path& path) {
  std::string bytes = {'\xFD', '\x00', '\xA0', '\x00', '\x00', '\x00', '\xFA'};
  for (int y = 0; y < 200; ++y) {
    // Blocks of 8 by 10 pixels, each step adding 3; the highest value is (39 + 19) * 3 = 174.
    for (int x = 0; x < 320; ++x) bytes += static_cast<char>((x / 8 + y / 10) * 3 % 256);
  }
  WriteFile(path, bytes);
}

std::vector<uint32_t> ExpectedPicture(const Frame& frame) {
  constexpr int kWidth = 640, kHeight = 480;
  std::vector<uint32_t> rgb(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // The centre of output row y, scaled down: with 200 source rows, y = 2 gives 5 * 200 / 960 =
    // 1.
    const int sy = (2 * y + 1) * frame.height_px / (2 * kHeight);
    for (int x = 0; x < kWidth; ++x) {
      const int sx = (2 * x + 1) * frame.width_px / (2 * kWidth);
      const Rgb c = frame.palette[frame.pixels[static_cast<size_t>(sy) * frame.width_px + sx]];
      rgb[y * kWidth + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
  }
  return rgb;
}

}  // namespace lum::test
