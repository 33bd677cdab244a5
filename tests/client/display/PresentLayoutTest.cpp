/*
 * Checks ChoosePresentLayout, which turns a window's logical size and device pixel ratio into a
 * device-pixel canvas and the centred rectangle the 800x600 picture fills there. Fit takes the
 * largest scale that keeps the picture's shape. Integer takes the largest whole scale and, when
 * even scale 1 is too big for the window, shrinks as Fit does.
 */
#include "client/display/PresentLayout.h"

#include <gtest/gtest.h>

namespace {

// Full HD in Fit: min(1920/800, 1080/600) = 1.8 gives 1440x1080 at x = (1920 - 1440) / 2 = 240,
// while Integer takes scale 1, 800x600 at (560, 240). At DPR 1.5 a 1280x720 window becomes the
// same 1920x1080 canvas, so it gets the same places.
TEST(PresentLayout, PlacesThePictureInDevicePixels) {
  struct TCase {
    const char* What;
    int W, H;
    double Dpr;
    TScaleMode Mode;
    TPresentLayout Want;  // device size, x, y, width, height
  } cases[] = {
      {"800x600 window", 800, 600, 1, TScaleMode::Fit, {800, 600, 0, 0, 800, 600}},
      {"full HD fits 1.8", 1920, 1080, 1, TScaleMode::Fit, {1920, 1080, 240, 0, 1440, 1080}},
      {"full HD, integer", 1920, 1080, 1, TScaleMode::Integer, {1920, 1080, 560, 240, 800, 600}},
      {"1600x1200 fits 2", 1600, 1200, 1, TScaleMode::Fit, {1600, 1200, 0, 0, 1600, 1200}},
      {"1600x1200, integer 2", 1600, 1200, 1, TScaleMode::Integer, {1600, 1200, 0, 0, 1600, 1200}},
      {"tall window: bars above and below", 800, 1000, 1, TScaleMode::Fit, {800, 1000, 0, 200, 800, 600}},
      {"odd margins round down", 1001, 601, 1, TScaleMode::Fit, {1001, 601, 100, 0, 801, 601}},
      {"smaller than the picture shrinks", 640, 480, 1, TScaleMode::Fit, {640, 480, 0, 0, 640, 480}},
      {"integer falls back to shrinking", 640, 480, 1, TScaleMode::Integer, {640, 480, 0, 0, 640, 480}},
      // QT_SCALE_FACTOR=1.5: full HD is 1280x720 logical pixels.
      {"full HD at DPR 1.5", 1280, 720, 1.5, TScaleMode::Fit, {1920, 1080, 240, 0, 1440, 1080}},
      {"full HD at DPR 1.5, integer", 1280, 720, 1.5, TScaleMode::Integer, {1920, 1080, 560, 240, 800, 600}},
      {"800x600 window at DPR 1.5", 800, 600, 1.5, TScaleMode::Fit, {1200, 900, 0, 0, 1200, 900}},
      {"800x600 window at DPR 1.5, integer", 800, 600, 1.5, TScaleMode::Integer,
       {1200, 900, 200, 150, 800, 600}},
      {"DPR 2, integer", 800, 600, 2, TScaleMode::Integer, {1600, 1200, 0, 0, 1600, 1200}},
      {"empty window", 0, 0, 1, TScaleMode::Fit, {0, 0, 0, 0, 0, 0}},
      {"a bad ratio counts as 1", 800, 600, 0, TScaleMode::Fit, {800, 600, 0, 0, 800, 600}},
  };
  for (const TCase& c : cases) {
    const TPresentLayout got = ChoosePresentLayout(c.W, c.H, c.Dpr, 800, 600, c.Mode);
    EXPECT_EQ(got, c.Want) << c.What << ": got " << got.DeviceWidth << "x" << got.DeviceHeight << " at "
                           << got.X << "," << got.Y << " size " << got.Width << "x" << got.Height;
  }
}

}  // namespace
