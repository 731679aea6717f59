#include "host/sdl/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "host/frontend/window_icon.h"
#include "host/sdl/key_feed.h"
#include "host/sdl/presenter.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_title.h"
#include "host/sdl/x11_window_size.h"

namespace lum {
namespace {

using Clock = std::chrono::steady_clock;

// After this many refreshes without news the screen is looked at only every
// kQuietStep refreshes: once a blink, so the cursor still blinks on time.
constexpr int kQuietRefreshes = 35;
constexpr uint64_t kQuietStep = Presenter::kBlinkFrames;

// Room for the title bar and borders the window manager adds.
constexpr int kDecoration_px = 48;

int StartScale(const WindowOptions& options) {
  if (options.scale > 0) return options.scale;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return LargestScale(usable.w, usable.h - kDecoration_px);
}

// The display named in the environment; empty for none (then there is
// nothing to open a window on, and probing for one only prints the
// libraries' complaints).
std::string NamedDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = SDL_getenv(name);
    if (value && *value) return value;
  }
  return "";
}

// With only an X display named, SDL goes to X straight away: when X is not
// there it would try the other drivers, whose libraries complain on stderr.
void PreferX11(bool verbose) {
  auto named = [](const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
  };
  if (verbose || !named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER")) return;
  // In the environment: an empty SDL_VIDEODRIVER there would outrank a hint.
  SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
}

// SDL falls back to drawing into memory when it finds no display; that
// counts as none unless asked for by name.
bool OnARealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked && name == asked;
}

// The icon the window manager shows for the window (and its task bar entry).
void SetIcon(SDL_Window* window) {
  constexpr int kIcon_px = 64;
  std::vector<uint32_t> pixels = DrawWindowIcon(kIcon_px);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIcon_px, kIcon_px, 32,
                                                         kIcon_px * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;  // no icon is no fault
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

struct DesktopWindow::Parts {
  SDL_Window* window = nullptr;
  std::unique_ptr<Presenter> presenter;
  // Set by the program's thread, which must not call into SDL: pushing an
  // event wakes the event loop through the X connection, which may be gone.
  std::atomic<bool> program_ended{false};

  ~Parts() {
    presenter.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The windowed place, taken back when full screen ends.
  SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};

  // The picture laid out again in what the window really shows: its size
  // in pixels, unless the X server says the window is smaller (a
  // full-screen request no window manager carried out).
  void Relayout() {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (const auto real = X11WindowSize(window)) {
      width = std::min(width, real->first);
      height = std::min(height, real->second);
    }
    presenter->WindowChanged(width, height);
  }

  void ToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full) {
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      SDL_SetWindowPosition(window, windowed.x, windowed.y);
    } else {
      SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
      SDL_GetWindowSize(window, &windowed.w, &windowed.h);
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    Relayout();
  }
};

DesktopWindow::DesktopWindow(const WindowOptions& options) : parts_(std::make_unique<Parts>()) {
  const std::string display = NamedDisplay();
  if (display.empty()) throw NoDisplay("no display: run with --headless");
  // One line naming the display; SDL's reason only when asked for.
  auto none = [&] {
    std::string line = "no display " + display + ": run with --headless";
    if (options.verbose && *SDL_GetError()) line += std::string(" (") + SDL_GetError() + ")";
    return NoDisplay(line);
  };
  PreferX11(options.verbose);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !OnARealDisplay()) {
    NoDisplay failure = none();
    parts_.reset();
    throw failure;
  }
  const int scale = StartScale(options);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  parts_->windowed.w = kPictureWidth_px * scale;
  parts_->windowed.h = kPictureHeight_px * scale;
  parts_->window = SDL_CreateWindow("LUMINOTA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    parts_->windowed.w, parts_->windowed.h, flags);
  if (!parts_->window) throw none();
  SetIcon(parts_->window);
  SDL_SetWindowMinimumSize(parts_->window, kPictureWidth_px, kPictureHeight_px);
  // The picture is scaled here already and goes into the window's surface
  // as it stands, which needs no GPU driver and its threads.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(parts_->window)) throw none();
  parts_->presenter = std::make_unique<Presenter>(parts_->window, options.filter);
  parts_->Relayout();
  SDL_StartTextInput();
}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::ProgramEnded() {
  parts_->program_ended.store(true);
}

bool DesktopWindow::Run(SdlHost& host, const FrameSource& screen) {
  Parts& p = *parts_;
  KeyFeed keys([&](Key key) { host.KeyTyped(key); }, [&] { p.ToggleFullscreen(); },
               [&] { host.TogglePause(); });
  // The title follows the machine's status, the script and the pause.
  std::string title;
  auto retitle = [&] {
    std::string now = WindowTitle(host.status().Read(), host.script_playing(), host.paused());
    if (now == title) return;
    title = std::move(now);
    SDL_SetWindowTitle(p.window, title.c_str());
  };
  uint64_t frame = 0;
  int quiet = 0;  // refreshes in a row that found nothing new
  auto next_refresh = Clock::now();
  for (;;) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_refresh - Clock::now());
    SDL_Event event;
    int got = SDL_WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(wait.count(), 0)));
    if (got) quiet = 0;  // a key or the window: answers come at once
    while (got) {
      if (event.type == SDL_QUIT) return true;
      if (event.type == SDL_WINDOWEVENT || event.type == SDL_DISPLAYEVENT) p.Relayout();
      keys.Handle(event);
      got = SDL_PollEvent(&event);
    }
    // Looked at every refresh or sooner: the program's end, a stop signal,
    // a failed output.
    if (p.program_ended.load()) return false;
    if (host.StopCode()) return true;
    retitle();
    const auto now = Clock::now();
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(p.presenter->RefreshPeriod_s()));
    if (quiet == 0 && next_refresh > now + period) next_refresh = now;
    if (now < next_refresh) continue;
    quiet = p.presenter->Refresh(screen, frame) ? 0 : quiet + 1;
    // A still screen is looked at every few refreshes only, in step with
    // the cursor's blink; anything new brings back every refresh.
    const uint64_t step = quiet > kQuietRefreshes ? kQuietStep : 1;
    const uint64_t next_frame = (frame / step + 1) * step;
    next_refresh += period * static_cast<int64_t>(next_frame - frame);
    frame = next_frame;
    if (next_refresh < now) next_refresh = now + period;  // fell behind: no catching up
  }
}

}  // namespace lum
