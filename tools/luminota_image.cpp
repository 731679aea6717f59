// luminota-image: pictures into the program's input picture and out of its
// copies.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "image/convert_to_bsv.h"
#include "image/convert_to_png.h"
#include "image/mode_description.h"
#include "image/tool_error.h"
#include "image/tool_options.h"
#include "luminota_version.h"

namespace {

constexpr int kFailure = 2;

// Carries out one command and prints its text at the very end, so a conversion that throws leaves
// stdout empty.
int Run(const lum::image::ToolOptions& o) {
  using namespace lum::image;
  std::string summary;
  if (o.command == "help") {
    summary = UsageText();
  } else if (o.command == "version") {
    summary = "luminota-image " LUMINOTA_VERSION "\n";
  } else if (o.command == "modes") {
    summary = DescribeModes(o.adapter);
  } else if (o.command == "to-bsv") {
    summary = ConvertToBsv(o);
    // An empty summary stays empty, so a to-bsv with nothing to report prints no blank line.
    if (!summary.empty()) summary += "\n";
  } else {
    // Only to-png is left here, as ParseToolOptions lets no other command through.
    summary = ConvertToPng(o) + "\n";
  }
  std::fputs(summary.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(lum::image::ParseToolOptions(std::vector<std::string>(argv + 1, argv + argc)));
  } catch (const lum::image::ToolError& e) {
    std::fprintf(stderr, "luminota-image: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "luminota-image: %s\n", e.what());
  }
  // Reached only by way of the two handlers, as the try block returns Run's 0.
  return kFailure;
}
