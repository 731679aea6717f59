// The picture's place in a real window under a window manager: full screen
// from the start, Alt+Enter there and back, and resizing. Each screenshot
// is the headless screen laid out in the window's size, to the pixel.
#include <gtest/gtest.h>
#include <signal.h>

#include "host/frontend/picture_scaler.h"
#include "support/test_support.h"
#include "window/headless_reference.h"
#include "window/x_session.h"

namespace lum {
namespace {

using test::Child;
using test::Eventually;
using test::WindowGeometry;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// The whole window as it should look: black around the picture.
std::vector<uint32_t> ExpectedWindow(const Frame& frame, bool cursor_on, int width, int height) {
  const PictureRect rect =
      PlacePicture(width, height, frame.width_px, frame.height_px, PictureFilter::kSharp);
  PictureScaler scaler;
  std::vector<uint32_t> picture;
  scaler.Draw(frame, cursor_on, rect.width_px, rect.height_px, PictureFilter::kSharp, picture);
  std::vector<uint32_t> window(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < rect.height_px; ++y) {
    for (int x = 0; x < rect.width_px; ++x) {
      const int wx = rect.x_px + x, wy = rect.y_px + y;
      if (wx < 0 || wy < 0 || wx >= width || wy >= height) continue;
      window[static_cast<size_t>(wy) * width + wx] =
          picture[static_cast<size_t>(y) * rect.width_px + x] & 0xFFFFFFu;
    }
  }
  return window;
}

class WindowLayout : public ::testing::Test {
 protected:
  void SetUp() override { reference_ = test::RunHeadlessReference("", dir_.path()).frame; }

  std::unique_ptr<Child> Start(std::vector<std::string> args) {
    return test::StartWindowed(x_, dir_.path(), std::move(args));
  }

  std::string Window() { return x_.FocusWindow(test::kPatience); }

  // Pixels of the window unlike the headless screen in its size, once the
  // window has that size; -1 when it never got it.
  int WrongPixels(const std::string& id, int width, int height) {
    if (!Eventually(
            [&] {
              const WindowGeometry g = test::GeometryOf(x_, id);
              return g.width_px == width && g.height_px == height;
            },
            test::kPatience)) {
      ADD_FAILURE() << "the window never became " << width << "x" << height;
      return -1;
    }
    const auto on = ExpectedWindow(reference_, true, width, height);
    const auto off = ExpectedWindow(reference_, false, width, height);
    // Until it has drawn its new size (a loaded machine takes its time).
    int wrong = -1;
    Eventually([&] {
      x_.Tool({"import", "-window", id, (dir_ / "shot.png").string()});
      const test::Image shot = test::ReadPng(dir_ / "shot.png");
      if (shot.width_px != width || shot.height_px != height) return false;
      wrong = 0;
      for (size_t i = 0; i < shot.rgb.size(); ++i) {
        wrong += shot.rgb[i] != on[i] && shot.rgb[i] != off[i];
      }
      return wrong == 0;
    });
    return wrong;
  }

  test::XServer x_{kScreenWidth, kScreenHeight};
  std::unique_ptr<test::WindowManager> manager_ = std::make_unique<test::WindowManager>(x_);
  test::TempDir dir_;
  Frame reference_;
};

TEST_F(WindowLayout, FullScreenFromTheStartFillsTheScreen) {
  auto run = Start({"--fullscreen"});
  const std::string id = Window();
  EXPECT_EQ(WrongPixels(id, kScreenWidth, kScreenHeight), 0);
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

TEST_F(WindowLayout, AltEnterTwiceGivesTheWindowBackAsItWas) {
  auto run = Start({});
  const std::string id = Window();
  EXPECT_EQ(WrongPixels(id, 640, 480), 0);
  const WindowGeometry before = test::GeometryOf(x_, id);
  x_.Tool({"xdotool", "key", "alt+Return"});
  EXPECT_EQ(WrongPixels(id, kScreenWidth, kScreenHeight), 0);
  x_.Tool({"xdotool", "key", "alt+Return"});
  EXPECT_EQ(WrongPixels(id, 640, 480), 0);
  EXPECT_TRUE(Eventually([&] { return test::GeometryOf(x_, id) == before; }, test::kPatience));
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
  // The program saw neither: its transcript, finished as it ended.
  EXPECT_EQ(test::ReadFile(dir_ / "window.txt"),
            test::RunHeadlessReference("", dir_.path()).transcript);
}

TEST_F(WindowLayout, AResizedWindowLaysThePictureOutAgain) {
  auto run = Start({});
  const std::string id = Window();
  for (const auto& [width, height] : {std::pair{900, 700}, {660, 720}, {800, 600}}) {
    x_.Tool({"xdotool", "windowsize", id, std::to_string(width), std::to_string(height)});
    EXPECT_EQ(WrongPixels(id, width, height), 0) << width << "x" << height;
  }
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

TEST_F(WindowLayout, WithoutAWindowManagerFullScreenKeepsThePictureWhole) {
  // Nobody carries the request out: the window keeps its size, and the
  // picture must stay laid out in it, not in the screen's.
  manager_.reset();
  auto run = Start({"--fullscreen"});
  const std::string id = Window();
  EXPECT_EQ(WrongPixels(id, 640, 480), 0);
  x_.Tool({"xdotool", "key", "alt+Return"});
  EXPECT_EQ(WrongPixels(id, 640, 480), 0);
  x_.Tool({"xdotool", "key", "alt+Return"});
  EXPECT_EQ(WrongPixels(id, 640, 480), 0);
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

}  // namespace
}  // namespace lum
