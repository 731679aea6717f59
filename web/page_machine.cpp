// The page's machine: the program run on the browser host, one run after
// another, and the functions the page's script calls. main() runs on a
// thread of its own (the page's thread stays free); each run is built as
// the window's is: the speaker's synthesis pulled by the worklet's ring, the
// tone files on the in-memory drive.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/run/machine_run.h"
#include "base/cp437.h"
#include "host/frontend/key_translation.h"
#include "host/frontend/picture_scaler.h"
#include "host/key_script.h"
#include "host/web/audio_ring.h"
#include "host/web/web_host.h"
#include "image/display_memory.h"
#include "image/mode_picture.h"
#include "image/preparation.h"
#include "runtime/tone/device_speaker.h"
#include "runtime/tone/tone_service.h"

namespace lum {
namespace {

constexpr uint32_t kSampleRate = 48000;  // the headless default: the same samples
constexpr float kVolume = 0.25f;
constexpr char kDrive[] = "/drive";

// What the page asked for the next run.
struct RunRequest {
  KeyScript script;
  bool with_sound = true;
};

enum class State { kIdle = 0, kRunning = 1, kFinished = 2 };

// Shared by the machine's thread and the page's; every field under lock.
struct Page {
  std::mutex lock;
  std::condition_variable asked;
  std::optional<RunRequest> request;
  WebHost* host = nullptr;              // the run going on
  const FrameSource* screen = nullptr;  // its display
  ToneService* tone = nullptr;          // its sound
  Frame last_frame;                     // the last run's last look
  uint64_t runs = 0;
  uint64_t key_waits = 0;  // of this run
  State state = State::kIdle;
  int exit_code = 0;
  uint64_t run_base = 0;
};

Page& ThePage() {
  static Page page;
  return page;
}

// What the program wrote to the console in this run (CP437), for the page's
// mirror of it as text; only the last kKeptText characters are kept.
struct PageText {
  static constexpr size_t kKeptText = size_t{64} * 1024;
  std::mutex lock;
  std::string kept;
  uint64_t dropped = 0;  // characters of the run before `kept`
  std::string utf8;      // the last lum_text_since()
  uint64_t until = 0;    // where it ended
};

PageText& TheText() {
  static PageText text;
  return text;
}

// What the console writes, kept for the page as it is written.
void KeepText(uint8_t cp437) {
  PageText& text = TheText();
  std::lock_guard guard(text.lock);
  if (text.kept.size() >= PageText::kKeptText) {
    const size_t drop = PageText::kKeptText / 2;
    text.kept.erase(0, drop);
    text.dropped += drop;
  }
  text.kept.push_back(static_cast<char>(cp437));
}

// The files every run leaves on the in-memory drive, and its machine.
RunOptions PageRunOptions() {
  RunOptions options;
  options.tone.wav_file = "/out/luminota.wav";
  options.tone.sample_rate = kSampleRate;
  options.tone.volume = kVolume;
  options.tone.tone_log_file = "/out/luminota-tones.csv";
  options.tone.midi_file = "/out/luminota.mid";
  options.setup.drive_root = kDrive;
  options.tone_failures_end_the_run = false;
  return options;
}

AudioRing& TheRing() {
  static AudioRing ring(kSampleRate);
  return ring;
}

void RunOnce(const RunRequest& request) {
  Page& page = ThePage();
  AudioRing* ring = request.with_sound ? &TheRing() : nullptr;
  // The sound outlives the host, whose pump reads it.
  auto speaker = std::make_unique<DeviceSpeaker>(kSampleRate, kVolume);
  {
    PageText& text = TheText();
    std::lock_guard guard(text.lock);
    text.kept.clear();
    text.dropped = 0;
    text.until = 0;
  }
  WebHost host({request.script}, ring);
  int exit_code = 2;
  try {
    // The tone service's clean-up finishes the files however the program
    // ends.
    MachineRun run(host, PageRunOptions(), {speaker.get(), ring != nullptr});
    Services& services = run.services();
    services.console.AddListener(KeepText);
    host.OnKeyWait([&] {
      std::lock_guard guard(page.lock);
      ++page.key_waits;
    });
    // Once the program has ended the page keeps its last look (as the end
    // snapshot does), not the start-up screen the ending brings back.
    services.ending.RegisterCleanUp(CleanUpStep::kLastLook, [&] {
      std::lock_guard guard(page.lock);
      services.display.CopyFrame(page.last_frame);
    });
    {
      std::lock_guard guard(page.lock);
      page.last_frame = Frame{};
      page.key_waits = 0;
      page.host = &host;
      page.screen = &services.display;
      page.tone = &services.tone;
      page.state = State::kRunning;
      ++page.runs;
      // Asked for another run while this one was being built.
      if (page.request) host.Shutdown(0);
    }
    host.StartMachine(ring ? &speaker->audio_thread : nullptr);
    if (ring) {
      std::lock_guard guard(page.lock);
      page.run_base = ring->run_base();
    }
    exit_code = run.Machine();
    std::lock_guard guard(page.lock);
    page.host = nullptr;
    page.screen = nullptr;
    page.tone = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    std::lock_guard guard(page.lock);
    page.host = nullptr;
    page.screen = nullptr;
    page.tone = nullptr;
  }
  if (ring) ring->Stop();
  std::lock_guard guard(page.lock);
  page.exit_code = exit_code;
  page.state = State::kFinished;
}

// --- the screen as the page draws it ---
struct Canvas {
  PictureScaler scaler;
  std::vector<uint32_t> argb;
  std::vector<uint8_t> rgba;
  Frame frame;
  uint64_t version = ~uint64_t{0};
  uint64_t runs = ~uint64_t{0};
  int scale = 0;
  int width_px = 0, height_px = 0;
  // The box the page blinks on the canvas (none: empty): the text cursor's
  // underline, or a graphics screen's cursor block with the RGBA pixels the
  // box shows once the block is taken out.
  PictureRect cursor;
  uint32_t cursor_rgb = 0;
  bool cursor_is_block = false;
  std::vector<uint8_t> under_block;
};

// The output pixels [first, end) along an axis that show source pixels
// [from, to) (nearest sampling: one run).
std::pair<int, int> OutputSpan(const std::vector<AxisTap>& taps, int from, int to) {
  int first = -1, end = -1;
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    if (taps[i].first < from || taps[i].first >= to) continue;
    if (first < 0) first = i;
    end = i + 1;
  }
  return first < 0 ? std::pair{0, 0} : std::pair{first, end};
}

// The canvas's taps at `scale` for a frame: which frame pixel each canvas
// column and row shows (nearest sampling, as the screen's canvas is drawn).
struct CanvasTaps {
  std::vector<AxisTap> columns, rows;
  CanvasTaps(const Frame& frame, int scale)
      : columns(AxisTaps(kPictureWidth_px * scale, frame.width_px, PictureFilter::kNearest)),
        rows(AxisTaps(kPictureHeight_px * scale, frame.height_px, PictureFilter::kNearest)) {}

  // The box on the canvas that shows frame pixels [left, right) x [top, bottom).
  PictureRect Box(int left_px, int right_px, int top_px, int bottom_px) const {
    const auto [x, x_end] = OutputSpan(columns, left_px, right_px);
    const auto [y, y_end] = OutputSpan(rows, top_px, bottom_px);
    if (x == x_end || y == y_end) return {};
    return {x, y, x_end - x, y_end - y};
  }
};

// Where the window's blink draws the text cursor on the canvas: the
// underline of its cell, as TextCursorShape has it.
PictureRect CursorBox(const Frame& frame, const CanvasTaps& taps) {
  if (frame.mode != 0 || !frame.cursor_visible || frame.width_px <= 0 || frame.height_px <= 0) {
    return {};
  }
  const int left_px = (frame.cursor_column - 1) * TextCursorShape::kCellWidth_px;
  const int top_px = (frame.cursor_row - 1) * (frame.height_px / 25);
  return taps.Box(left_px, left_px + TextCursorShape::kCellWidth_px,
                  top_px + TextCursorShape::kFirstLine, top_px + TextCursorShape::kLastLine + 1);
}

// Where a graphics screen's cursor block lies on the canvas, and the RGBA
// pixels of that box as they look without it (the window's off half of the
// blink), the frame's colours at the canvas's taps, as its scaler has them.
PictureRect BlockBox(Frame& frame, const CanvasTaps& taps, std::vector<uint8_t>& under) {
  under.clear();
  if (!frame.cursor_block || frame.width_px <= 0 || frame.height_px <= 0) return {};
  const CursorBlockArea& area = *frame.cursor_block;
  const PictureRect box =
      taps.Box(area.x_px, area.x_px + area.width_px, area.y_px, area.y_px + area.height_px);
  if (box.width_px == 0) return box;
  const bool shown = area.shown;
  ShowCursorBlock(frame, false);
  under.reserve(static_cast<size_t>(box.width_px) * box.height_px * 4);
  for (int y = box.y_px; y < box.y_px + box.height_px; ++y) {
    const size_t row = static_cast<size_t>(taps.rows[y].first) * frame.width_px;
    for (int x = box.x_px; x < box.x_px + box.width_px; ++x) {
      const Rgb colour = frame.palette[frame.pixels[row + taps.columns[x].first]];
      under.insert(under.end(), {colour.r, colour.g, colour.b, 255});
    }
  }
  ShowCursorBlock(frame, shown);
  return box;
}

Canvas& TheCanvas() {
  static Canvas canvas;
  return canvas;
}

// The status as the page last read it.
struct StatusSeen {
  MachineStatus status;
  std::string question_utf8;
  uint64_t version = 0;
  uint64_t runs = 0;
};

StatusSeen& TheStatus() {
  static StatusSeen seen;
  return seen;
}

std::string& LastError() {
  static std::string error;
  return error;
}

}  // namespace

// The page's calls, with C names for its JavaScript; they are the
// machine's own, so they live in its namespace.
extern "C" {

// Asks for a run with this key script (UTF-8, line ends type Enter); a run
// going on is ended first. 0, or 2 with lum_error() for a bad script.
EMSCRIPTEN_KEEPALIVE int lum_start(const char* keys, int with_sound) {
  RunRequest request;
  request.with_sound = with_sound != 0;
  try {
    request.script = ParseKeyScript(keys ? keys : "", /*line_end_is_enter=*/true);
  } catch (const KeyScriptError& e) {
    LastError() = std::string("the key script: ") + e.what();
    return 2;
  }
  Page& page = ThePage();
  std::lock_guard guard(page.lock);
  page.request = std::move(request);
  if (page.host) page.host->Shutdown(0);
  page.asked.notify_all();
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* lum_error() {
  return LastError().c_str();
}

// 0 nothing yet, 1 running, 2 the run has ended.
EMSCRIPTEN_KEEPALIVE int lum_state() {
  std::lock_guard guard(ThePage().lock);
  return static_cast<int>(ThePage().state);
}

EMSCRIPTEN_KEEPALIVE int lum_exit_code() {
  std::lock_guard guard(ThePage().lock);
  return ThePage().exit_code;
}

// Runs begun since the page was loaded.
EMSCRIPTEN_KEEPALIVE double lum_runs() {
  std::lock_guard guard(ThePage().lock);
  return static_cast<double>(ThePage().runs);
}

// Times this run's program has waited for a key (the first: its first prompt).
EMSCRIPTEN_KEEPALIVE double lum_key_waits() {
  std::lock_guard guard(ThePage().lock);
  return static_cast<double>(ThePage().key_waits);
}

// Frames the worklet had taken before the run's first sample.
EMSCRIPTEN_KEEPALIVE double lum_run_base() {
  std::lock_guard guard(ThePage().lock);
  return static_cast<double>(ThePage().run_base);
}

// Frames of this run taken, by the worklet or, suspended, by the pump.
EMSCRIPTEN_KEEPALIVE double lum_frames_taken() {
  return static_cast<double>(TheRing().FramesPlayed());
}

EMSCRIPTEN_KEEPALIVE const RingLayout* lum_ring() {
  return TheRing().layout();
}

// 1 when the page may suspend its sound: the program waits for a key of the
// user, no tone sounds or waits its turn, and what was made for the last
// half second was silence.
EMSCRIPTEN_KEEPALIVE int lum_sound_idle() {
  Page& page = ThePage();
  std::lock_guard guard(page.lock);
  if (!page.host || !page.tone || !page.host->WaitsForUser()) return 0;
  const ToneService::State tone = page.tone->state();
  return !tone.running && tone.waiting == 0 && TheRing().Quiet(kSampleRate / 2) ? 1 : 0;
}

// The page's sound is suspended: the pump takes the frames (silence) at the
// steady clock's pace until the worklet plays again.
EMSCRIPTEN_KEEPALIVE void lum_sound_suspended() {
  TheRing().Suspend();
}

// 1 when the machine made a sound while suspended: the page resumes it.
EMSCRIPTEN_KEEPALIVE int lum_sound_wanted() {
  return TheRing().WantsSound() ? 1 : 0;
}

// What the program waits for, as the window's title learns it: 0 nothing to
// tell, 1 any key, 2 the answer to lum_status_question(), 3 the walk, with
// lum_status_octave() and lum_status_length(). Read together by
// lum_status_read(), which returns the board's version (it changes with
// the status, and with every run).
EMSCRIPTEN_KEEPALIVE double lum_status_read() {
  Page& page = ThePage();
  StatusSeen& seen = TheStatus();
  std::lock_guard guard(page.lock);
  const MachineStatus now = page.host ? page.host->status().Read() : MachineStatus{};
  const uint64_t version = page.host ? page.host->status().version() : 0;
  if (now != seen.status || version != seen.version || page.runs != seen.runs) {
    seen.status = now;
    seen.version = version;
    seen.runs = page.runs;
    seen.question_utf8 = Cp437ToUtf8(now.question);
  }
  // Unique across runs: the runs above, the board's versions below.
  return static_cast<double>(seen.runs) * 1e9 + static_cast<double>(seen.version % 1000000000);
}
EMSCRIPTEN_KEEPALIVE int lum_status_activity() {
  return static_cast<int>(TheStatus().status.activity);
}
EMSCRIPTEN_KEEPALIVE const char* lum_status_question() {
  return TheStatus().question_utf8.c_str();
}
EMSCRIPTEN_KEEPALIVE int lum_status_octave() {
  return TheStatus().status.octave;
}
EMSCRIPTEN_KEEPALIVE double lum_status_length() {
  return TheStatus().status.note_length;
}

// Characters the console has written in this run.
EMSCRIPTEN_KEEPALIVE double lum_text_end() {
  PageText& text = TheText();
  std::lock_guard guard(text.lock);
  return static_cast<double>(text.dropped + text.kept.size());
}

// What the console wrote from character `from` of the run on (or from the
// first still kept), as UTF-8 with line ends as \n; lum_text_until() then
// tells the character it ends before.
EMSCRIPTEN_KEEPALIVE const char* lum_text_since(double from) {
  PageText& text = TheText();
  std::lock_guard guard(text.lock);
  const auto first = from > 0 ? static_cast<uint64_t>(from) : 0;
  text.utf8.clear();
  for (uint64_t at = std::max(first, text.dropped) - text.dropped; at < text.kept.size(); ++at) {
    const auto c = static_cast<uint8_t>(text.kept[at]);
    if (c == '\n') {
      text.utf8.push_back('\n');
    } else {
      AppendUtf8(text.utf8, Cp437ToUnicode(c));
    }
  }
  text.until = text.dropped + text.kept.size();
  return text.utf8.c_str();
}
EMSCRIPTEN_KEEPALIVE double lum_text_until() {
  PageText& text = TheText();
  std::lock_guard guard(text.lock);
  return static_cast<double>(text.until);
}

EMSCRIPTEN_KEEPALIVE uint32_t lum_beeps() {
  std::lock_guard guard(ThePage().lock);
  return ThePage().host ? ThePage().host->beeps() : 0;
}

// Draws the screen at `scale` (640 x 480 times it, as the window draws it,
// without the text cursor and with the cursor block, as the snapshots have
// them: the page blinks both over the canvas) into the RGBA pixels of
// lum_canvas_pixels(): 1 when the screen changed, 2 when only the scale
// did, 0 when nothing changed since the last call.
EMSCRIPTEN_KEEPALIVE int lum_canvas_draw(int scale) {
  Page& page = ThePage();
  Canvas& c = TheCanvas();
  scale = std::clamp(scale, 1, 8);
  bool content_changed = false;
  {
    // Rendering the screen costs far more than asking whether it changed.
    std::lock_guard guard(page.lock);
    const bool ended = page.state == State::kFinished && page.last_frame.width_px > 0;
    if (!page.screen && !ended) return 0;
    const uint64_t version = page.screen ? page.screen->FrameVersion() : page.last_frame.version;
    content_changed = version != c.version || page.runs != c.runs || c.width_px == 0;
    if (content_changed) {
      if (page.screen) {
        page.screen->CopyFrame(c.frame);
      } else {
        c.frame = page.last_frame;
      }
      c.version = c.frame.version;
      c.runs = page.runs;
    }
  }
  if (!content_changed && scale == c.scale) return 0;
  c.scale = scale;
  c.scaler.Render(c.frame, /*cursor_on=*/false, scale, c.argb);
  c.width_px = kPictureWidth_px * scale;
  c.height_px = kPictureHeight_px * scale;
  const CanvasTaps taps(c.frame, scale);
  c.cursor = BlockBox(c.frame, taps, c.under_block);
  c.cursor_is_block = c.cursor.width_px > 0;
  if (!c.cursor_is_block) c.cursor = CursorBox(c.frame, taps);
  const Rgb colour = c.frame.palette[TextCursorShape::kColour];
  c.cursor_rgb = uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
  c.rgba.resize(c.argb.size() * 4);
  for (size_t i = 0; i < c.argb.size(); ++i) {
    const uint32_t p = c.argb[i];
    c.rgba[4 * i] = static_cast<uint8_t>(p >> 16);
    c.rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    c.rgba[4 * i + 2] = static_cast<uint8_t>(p);
    c.rgba[4 * i + 3] = 255;
  }
  return content_changed ? 1 : 2;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* lum_canvas_pixels() {
  return TheCanvas().rgba.data();
}
EMSCRIPTEN_KEEPALIVE int lum_canvas_width() {
  return TheCanvas().width_px;
}
EMSCRIPTEN_KEEPALIVE int lum_canvas_height() {
  return TheCanvas().height_px;
}
// The cursor's box on the canvas as the last draw left it (width 0: no
// cursor), and the text cursor's colour (0xRRGGBB).
EMSCRIPTEN_KEEPALIVE int lum_canvas_cursor_x() {
  return TheCanvas().cursor.x_px;
}
EMSCRIPTEN_KEEPALIVE int lum_canvas_cursor_y() {
  return TheCanvas().cursor.y_px;
}
EMSCRIPTEN_KEEPALIVE int lum_canvas_cursor_width() {
  return TheCanvas().cursor.width_px;
}
EMSCRIPTEN_KEEPALIVE int lum_canvas_cursor_height() {
  return TheCanvas().cursor.height_px;
}
EMSCRIPTEN_KEEPALIVE uint32_t lum_canvas_cursor_rgb() {
  return TheCanvas().cursor_rgb;
}
// 1 when the box is a graphics screen's cursor block, which the canvas
// shows; its pixels without the block (RGBA, the box's rows) are then at
// lum_canvas_cursor_under().
EMSCRIPTEN_KEEPALIVE int lum_canvas_cursor_block() {
  return TheCanvas().cursor_is_block ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* lum_canvas_cursor_under() {
  return TheCanvas().under_block.data();
}

// A key pressed on the page, named as key scripts name keys, with the text
// it types. 0 nothing for the machine, 1 given to it, 2 the page's full
// screen (Alt+Enter).
EMSCRIPTEN_KEEPALIVE int lum_key(const char* name, int grey, int printable, int shift, int ctrl,
                                 int alt, const char* text) {
  const std::string_view named = name ? name : "";
  std::optional<KeyId> id;
  if (named == "Pause" || named == "ScrollLock") {
    id = KeyId::kBreak;
  } else if (named == "Keypad") {
    id = KeyId::kKeypadCharacter;
  } else if (named == "Other") {
    id = KeyId::kOtherCharacter;
  } else {
    id = KeyIdOfName(named);
  }
  if (!id) return 0;
  KeyPress press;
  press.key = *id;
  press.grey = grey != 0;
  press.printable = printable != 0;
  press.shift = shift != 0;
  press.ctrl = ctrl != 0;
  press.alt = alt != 0;
  const PressResult result = TranslatePress(press);
  std::vector<Key> keys;
  switch (result.outcome) {
    case PressOutcome::kToggleFullscreen:
      return 2;
    case PressOutcome::kNothing:
      return 0;
    case PressOutcome::kKey:
      keys.push_back(result.key);
      break;
    case PressOutcome::kTypesText:
      keys = KeysForText(text ? text : "");
      break;
  }
  Page& page = ThePage();
  std::lock_guard guard(page.lock);
  if (!page.host) return 0;
  for (const Key& key : keys) page.host->KeyTyped(key);
  // The machine's time is wanted now, not at the suspended pump's next look.
  if (!keys.empty()) TheRing().Nudge();
  return keys.empty() ? 0 : 1;
}

// A key of the page's keypad, named as a key script names it ("1", "+",
// "{Enter}"): typed as the script would type it, as a key of the keyboard
// is. 0 nothing for the machine (a bad name, or no run), 1 given to it.
EMSCRIPTEN_KEEPALIVE int lum_tap(const char* key) {
  KeyScript script;
  try {
    script = ParseKeyScript(key ? key : "", /*line_end_is_enter=*/true);
  } catch (const KeyScriptError&) {
    return 0;
  }
  Page& page = ThePage();
  std::lock_guard guard(page.lock);
  if (!page.host || script.empty()) return 0;
  for (const ScriptedKey& scripted : script) page.host->KeyTyped(scripted.key);
  TheRing().Nudge();
  return 1;
}

// The mode a picture prepared for sound is made for when none is chosen.
EMSCRIPTEN_KEEPALIVE int lum_sound_mode() {
  return image::SoundMode();
}

// A picture decoded by the browser (RGBA, row by row) fitted and dithered
// for `mode` as the converter does, written to the drive as luminota.bsv.
// fit: 0 contain, 1 cover, 2 stretch; dither: 0 none, 1 Floyd-Steinberg,
// 2 ordered; prepare: 0 for its look, 1 for sound (the dither then unused).
// Returns the file's size, or -1 with lum_error().
EMSCRIPTEN_KEEPALIVE int lum_convert(const uint8_t* rgba, int width_px, int height_px, int mode,
                                     int fit, int dither, int prepare) {
  try {
    if (width_px <= 0 || height_px <= 0 || width_px > 32768 || height_px > 32768) {
      throw std::runtime_error("the picture has no usable size");
    }
    image::RgbImage source;
    source.width_px = width_px;
    source.height_px = height_px;
    source.pixels.resize(static_cast<size_t>(width_px) * height_px);
    for (size_t i = 0; i < source.pixels.size(); ++i) {
      // Transparent parts show black, as on the screen behind them.
      const uint8_t* p = rgba + 4 * i;
      const auto over_black = [&](uint8_t v) {
        return static_cast<uint8_t>((v * p[3] + 127) / 255);
      };
      source.pixels[i] = Rgb{over_black(p[0]), over_black(p[1]), over_black(p[2])};
    }
    static constexpr image::FitMode kFits[] = {image::FitMode::kContain, image::FitMode::kCover,
                                               image::FitMode::kStretch};
    static constexpr image::DitherMode kDithers[] = {
        image::DitherMode::kNone, image::DitherMode::kFloydSteinberg, image::DitherMode::kOrdered};
    const auto picture = image::MakeModePicture(
        source, mode, kFits[std::clamp(fit, 0, 2)], kDithers[std::clamp(dither, 0, 2)],
        prepare == 1 ? image::Preparation::kSound : image::Preparation::kLook);
    const std::vector<uint8_t> bytes = image::PackMemoryImage(image::EncodeDisplayMemory(picture));
    const std::string path = std::string(kDrive) + "/luminota.bsv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path);
    return static_cast<int>(bytes.size());
  } catch (const std::exception& e) {
    LastError() = e.what();
    return -1;
  }
}

}  // extern "C"

}  // namespace lum

int main() {
  lum::Page& page = lum::ThePage();
  for (;;) {
    lum::RunRequest request;
    {
      std::unique_lock guard(page.lock);
      page.asked.wait(guard, [&] { return page.request.has_value(); });
      request = std::move(*page.request);
      page.request.reset();
    }
    lum::RunOnce(request);
  }
}
