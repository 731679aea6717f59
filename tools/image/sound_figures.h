#pragma once
// How a prepared picture sounds and how much of the picture it keeps: the
// figures that the sound preparation is judged by, read from a walk's tone
// log, and its distance from the photograph.
#include <cstddef>
#include <string>

#include "image/fit.h"
#include "image/rgb_image.h"

namespace lum::image {

struct WalkFigures {
  double minutes = 0;   // machine time to the last call
  size_t notes = 0;     // tones played (rests not counted)
  size_t pitches = 0;   // distinct audible frequencies among them
  double median_s = 0;  // of the notes' lengths
  double longest_s = 0;
  double repeat_share = 0;  // of consecutive notes on the same pitch, 0..1
};

// From the text of a tone log (index,tick,frequency,duration,outcome,ticks,
// divisor); ToolError for a text that is not one.
WalkFigures FiguresOfToneLog(const std::string& csv);

// The mean OKLab distance between the photograph fitted to the prepared
// picture's screen and the prepared picture, both blurred (a Gaussian of
// sigma_px screen pixels) so that a dither's pattern counts as the colour
// it makes.
double BlurredDeltaE(const RgbImage& photograph, FitMode fit, const IndexedPicture& prepared,
                     float sigma_px = 2.0f);

}  // namespace lum::image
