// The committed sheets are exactly what the generator draws, so the art can
// always be rebuilt from the code in tools/.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/GameContent.h"

namespace {

class Artgen : public testing::Test {
protected:
  void SetUp() override {
    const std::string command = std::string("\"") + DORVEX_ARTGEN_BIN + "\" \"" + FOut.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  const TTempDir FTemp;
  const std::filesystem::path FOut = FTemp.Path();
};

TEST_F(Artgen, RedrawsTheCommittedSheetsByteForByte) {
  for (const char* name : {"warior.bmp", "anim.bmp", "gauge.bmp", "bullet.bmp", "stone.bmp"}) {
    const std::string drawn = ReadFile(FOut / "game" / "images" / name);
    ASSERT_FALSE(drawn.empty()) << name;
    EXPECT_TRUE(drawn == ReadFile(content::ImagesDir() / name)) << name << " differs from the generator's output";
  }
}

// Pictures with text depend on the font renderer, so only their sizes count.
TEST_F(Artgen, DrawsTheTitlePicturesAndLogoAtTheirSizes) {
  struct TCase {
    std::filesystem::path Path;
    int Width, Height;
  } const cases[] = {
      {FOut / "game" / "images" / "reclam.bmp", 800, 600},
      {FOut / "client" / "resources" / "title1.png", 800, 600},
      {FOut / "resources" / "logo.png", 100, 20},
      {FOut / "resources" / "icons" / "16.png", 16, 16},
      {FOut / "resources" / "icons" / "256.png", 256, 256},
  };
  for (const TCase& c : cases) {
    const QImage image(QString::fromStdString(c.Path.string()));
    EXPECT_EQ(image.width(), c.Width) << c.Path;
    EXPECT_EQ(image.height(), c.Height) << c.Path;
  }
}

}  // namespace
