/*
 * Tests PreparingMaps against a temporary base directory holding fixture bitmaps. It checks that
 * sheets and titles arrive at their expected sizes with the cyan key. It also checks that a
 * missing warior.bmp or stone.bmp is skipped quietly, and that a missing later file stops the
 * set-up with an error naming its path. A failing back buffer ends the set-up with a message, and
 * FormDestroy releases objects in a fixed order. The fixture builds its files in the constructor,
 * and each Run starts a fresh session before calling the handler.
 */
#include "client/display/PreparingMaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "client/Session.h"

namespace fs = std::filesystem;
using namespace displaytest;

namespace {

// A picture whose every pixel tells where it came from, with cyan sprinkled
// in so the sheets have something to key.
QImage FixturePicture(int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, (x + y) % 13 == 0 ? qRgb(0, 255, 255) : qRgb((x * 7 + seed * 30) & 255, (y * 5) & 255, seed * 40));
  return image;
}

uint16_t As565(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  // Converts a file pixel with the same 565 packing the surfaces use, so the two can be compared
  // directly.
  return Rgb888To565(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c)));
}

// Runs each test in a fresh base directory holding a full images folder.
class PreparingMapsTest : public ::testing::Test {
protected:
  PreparingMapsTest() {
    // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer.
    std::string pattern = (fs::temp_directory_path() / "dorvex-display-XXXXXX").string();
    FDir = fs::path(mkdtemp(pattern.data()));
    fs::create_directories(FDir / "images");
    FOldDir = fs::current_path();
    // The tests compare the session's base directory against current_path, so the fixture works
    // from inside FDir.
    fs::current_path(FDir);
    SaveAll();
  }
  ~PreparingMapsTest() override {
    // Leave the temporary directory before deleting it.
    fs::current_path(FOldDir);
    fs::remove_all(FDir);
  }

  void SaveAll() const {
    // An ASSERT here returns only from SaveAll, not from the test.
    for (const auto& [name, picture] : FFiles)
      ASSERT_TRUE(picture.save(QString::fromStdString((FDir / "images" / name).string()), "BMP"));
  }
  void Remove(const std::string& name) { fs::remove(FDir / "images" / name); }
  const QImage& File(const std::string& name) const {
    for (const auto& file : FFiles)
      if (file.first == name) return file.second;
    throw std::logic_error(name);
  }
  bool Run() {
    // A new session on every call, so the loop in the missing-file test starts each run afresh.
    Session = StartingSession();
    // Returns RunHandler's result; errors and messages are collected in Reporter.
    return RunHandler(Reporter, [&] { PreparingMaps(D, Session.DataDir(), Images, FTitle1, Reporter); });
  }

  const std::vector<std::pair<std::string, QImage>> FFiles = {
      {"warior.bmp", FixturePicture(480, 241, 1)}, {"anim.bmp", FixturePicture(420, 50, 2)},
      {"gauge.bmp", FixturePicture(120, 40, 3)},   {"bullet.bmp", FixturePicture(80, 40, 4)},
      {"reclam.bmp", FixturePicture(800, 600, 5)}, {"stone.bmp", FixturePicture(200, 20, 6)},
  };
  const QImage FTitle1 = FixturePicture(800, 600, 0);
  fs::path FDir, FOldDir;
  TDisplay D;
  TSession Session;
  TDisplayImages Images;
  TCapturingReporter Reporter;
};

TEST_F(PreparingMapsTest, FullSetUpLoadsEverySheetAndTitle) {
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Reporter.FErrors.empty());
  EXPECT_TRUE(Reporter.FMessages.empty());
  EXPECT_EQ(Session.FBaseDir, fs::current_path());
  EXPECT_EQ(Session.DataDir(), fs::current_path());

  EXPECT_TRUE(D.FDD);
  ASSERT_TRUE(D.FDDSPrimary && D.FDDSBack);
  EXPECT_EQ(D.PrimaryWidth(), 800);
  EXPECT_EQ(D.PrimaryHeight(), 600);
  EXPECT_EQ(D.FDDSBack->FWidth, 800);

  const struct {
    const char* File;
    const std::unique_ptr<TSurface>& Sheet;
    int Width, Height;
    bool Keyed;
  } sheets[] = {
      {"warior.bmp", D.FDDSWarior, 480, 241, true}, {"anim.bmp", D.FDDSAnim, 400, 40, true},
      {"gauge.bmp", D.FDDSGauge, 120, 40, true},    {"bullet.bmp", D.FDDSBullet, 80, 40, true},
      {"reclam.bmp", D.FDDSShow2, 800, 600, false},
  };
  for (const auto& s : sheets) {
    SCOPED_TRACE(s.File);
    ASSERT_TRUE(s.Sheet);
    EXPECT_EQ(s.Sheet->FWidth, s.Width);
    EXPECT_EQ(s.Sheet->FHeight, s.Height);
    EXPECT_EQ(s.Sheet->FHasKey, s.Keyed);
    if (s.Keyed) {
      EXPECT_EQ(s.Sheet->FKey, Cyan565);
    }
    // 1:1, never scaled: the far corner is the file's own pixel there.
    const QImage& file = File(s.File);
    for (auto [x, y] : {std::pair{0, 0}, {s.Width - 1, s.Height - 1}, {s.Width / 2, 7}})
      EXPECT_EQ(s.Sheet->At(x, y), As565(file, x, y)) << x << ", " << y;
  }
  ASSERT_TRUE(D.FDDSShow1);
  EXPECT_FALSE(D.FDDSShow1->FHasKey);
  EXPECT_EQ(D.FDDSShow1->At(799, 599), As565(FTitle1, 799, 599));

  EXPECT_EQ(Images.ImageBuf.size(), QSize(480, 241));
  EXPECT_EQ(Images.Image3.size(), QSize(200, 20));
}

TEST_F(PreparingMapsTest, WithoutImagesHereTheDataComesFromElsewhereButTheBaseStaysHere) {
  // Run outside the game's folder: the pictures come from the next place
  // that has them, while settings.txt is still read from where it was started.
  fs::rename(FDir / "images", FDir / "pictures");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Session.FBaseDir, fs::current_path());
  EXPECT_NE(Session.FDataDir, fs::current_path());
  EXPECT_TRUE(fs::is_directory(Session.DataDir() / "images"));
  EXPECT_TRUE(D.FDDSWarior);
}

TEST_F(PreparingMapsTest, MissingWariorSilentlyLeavesNoSheetsNorTitlesButLoadsTheTiles) {
  Remove("warior.bmp");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Reporter.FErrors.empty());
  EXPECT_TRUE(Reporter.FMessages.empty());
  EXPECT_TRUE(D.FDDSPrimary && D.FDDSBack);
  // The warior-dependent sheets and both titles are skipped together, yet stone.bmp still loads
  // below.
  EXPECT_FALSE(D.FDDSWarior || D.FDDSAnim || D.FDDSGauge || D.FDDSBullet || D.FDDSShow1 || D.FDDSShow2);
  EXPECT_TRUE(Images.ImageBuf.isNull());
  EXPECT_EQ(Images.Image3.size(), QSize(200, 20));
}

TEST_F(PreparingMapsTest, MissingStoneSilentlyLeavesTheTileStripEmpty) {
  Remove("stone.bmp");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Reporter.FErrors.empty());
  EXPECT_TRUE(Images.Image3.isNull());
  EXPECT_TRUE(D.FDDSShow2);
}

TEST_F(PreparingMapsTest, MissingLaterFileStopsTheSetUpWithAnErrorNamingIt) {
  const char* order[] = {"anim.bmp", "gauge.bmp", "bullet.bmp", "reclam.bmp"};
  for (int missing = 0; missing < 4; ++missing) {
    SCOPED_TRACE(order[missing]);
    // Reset everything, and restore the file removed on the previous pass before removing the next
    // one.
    D = TDisplay();
    Images = TDisplayImages();
    Reporter = TCapturingReporter();
    SaveAll();
    Remove(order[missing]);

    EXPECT_FALSE(Run());
    EXPECT_EQ(Reporter.FErrors,
              std::vector<std::string>{"Cannot open file " + (fs::current_path() / "images" / order[missing]).string()});
    const std::unique_ptr<TSurface>* after[] = {&D.FDDSAnim, &D.FDDSGauge, &D.FDDSBullet, &D.FDDSShow2};
    EXPECT_TRUE(D.FDDSWarior);
    // Sheets load in the listed order; e.g. with bullet.bmp missing (2), anim and gauge exist
    // while bullet and Show2 do not.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<bool>(*after[i]), i < missing) << order[i];
    EXPECT_EQ(static_cast<bool>(D.FDDSShow1), missing == 3);  // title 1 comes just before reclam.bmp
    EXPECT_FALSE(Images.ImageBuf.isNull());
    // stone.bmp comes after all of these, so the tile strip is never loaded when one is missing.
    EXPECT_TRUE(Images.Image3.isNull());
  }
}

TEST_F(PreparingMapsTest, BackBufferFailureShowsItsMessageAndEndsTheSetUp) {
  D.FFailBackBuffer = true;
  // The failure still counts as a completed run; it is reported through FMessages, not FErrors.
  ASSERT_TRUE(Run());
  EXPECT_EQ(Reporter.FMessages, std::vector<std::string>{"Could not Create FDDSBack...sorry"});
  EXPECT_TRUE(Reporter.FErrors.empty());
  EXPECT_TRUE(D.FDD && D.FDDSPrimary);
  EXPECT_FALSE(D.FDDSBack || D.FDDSWarior || D.FDDSShow1);
  EXPECT_TRUE(Images.ImageBuf.isNull());
  EXPECT_TRUE(Images.Image3.isNull());
}

TEST_F(PreparingMapsTest, FormDestroyReleasesEveryObjectInItsOrder) {
  std::vector<std::string> released;
  D.FOnRelease = [&](std::string_view name) { released.emplace_back(name); };
  D.FormDestroy();
  EXPECT_TRUE(released.empty());  // no device yet: nothing happens

  ASSERT_TRUE(Run());
  // No map is loaded by the set-up, so the map surface is made by hand to check its place in the
  // release order.
  D.CreateSurface(D.FDDSMap, 800, 600);
  D.FormDestroy();
  EXPECT_EQ(released, (std::vector<std::string>{"FDDSBullet", "FDDSShow2", "FDDSShow1", "FDDSGauge", "FDDSBack",
                                                "FDDSAnim", "FDDSMap", "FDDSWarior", "FDDSPrimary", "FDD"}));
  EXPECT_FALSE(D.FDD || D.FDDSPrimary || D.FDDSMap);
}

}  // namespace
