// The effects' file format: what the generator writes reads back exactly,
// and a broken or foreign file is refused with a reason, never read past.
#include <gtest/gtest.h>

#include <string>

#include "client/sound/Wav.h"

namespace {

// A RIFF file from its chunks: id + payload each, sizes filled in.
std::string Riff(const std::string& chunks) {
  std::string out = "RIFF";
  const uint32_t size = uint32_t(4 + chunks.size());
  for (int i = 0; i < 4; ++i) out.push_back(char((size >> (8 * i)) & 0xFF));
  return out + "WAVE" + chunks;
}

std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
  return out;
}

std::string Chunk(const std::string& id, const std::string& payload) {
  std::string out = id + Le(uint32_t(payload.size()), 4) + payload;
  if (payload.size() % 2) out.push_back('\0');
  return out;
}

std::string Fmt(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits) {
  return Chunk("fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * channels * bits / 8, 4) +
                           Le(channels * bits / 8, 2) + Le(bits, 2));
}

TEST(Wav, WrittenFilesReadBackExactly) {
  TWavSound sound;
  sound.Rate = 22050;
  sound.Samples = {0, 1, -1, 32767, -32768, 1234, -4321};
  std::string error;
  const auto back = ParseWav(WriteWav(sound), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->Rate, sound.Rate);
  EXPECT_EQ(back->Samples, sound.Samples);
  EXPECT_EQ(WriteWav(sound).size(), 44u + 2 * sound.Samples.size());
}

// Files from other tools: stereo is folded to mono, unknown chunks (an odd
// length one too, with its pad byte) are stepped over.
TEST(Wav, ForeignButPlayableFilesAreRead) {
  const std::string data = Le(uint16_t(1000), 2) + Le(uint16_t(3000), 2) + Le(uint16_t(-2000), 2) + Le(0, 2);
  std::string error;
  const auto sound = ParseWav(Riff(Chunk("LIST", "abc") + Fmt(1, 2, 48000, 16) + Chunk("data", data)), &error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->Rate, 48000);
  EXPECT_EQ(sound->Samples, (std::vector<int16_t>{2000, -1000}));
}

TEST(Wav, BrokenOrUnplayableFilesAreRefusedWithAReason) {
  const std::string mono = Fmt(1, 1, 22050, 16);
  const std::string tooLong(2 * 8000 * (MaxWavSeconds + 1), '\0');
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Reason;  // part of the message
  } const cases[] = {
      {"empty", "", "not a WAV"},
      {"another format", "RIFF\x04\0\0\0AVI ", "not a WAV"},
      {"data chunk claims more than there is", Riff(mono + "data" + Le(1000, 4) + "ab"), "past the end"},
      {"format chunk cut short", Riff(Chunk("fmt ", "12345678")), "too short"},
      {"8-bit", Riff(Fmt(1, 1, 22050, 8) + Chunk("data", "ab")), "16-bit"},
      {"float", Riff(Fmt(3, 1, 22050, 16) + Chunk("data", "ab")), "16-bit"},
      {"six channels", Riff(Fmt(1, 6, 22050, 16) + Chunk("data", "ab")), "16-bit"},
      {"rate too low", Riff(Fmt(1, 1, 1000, 16) + Chunk("data", "ab")), "sample rate"},
      {"data before format", Riff(Chunk("data", "ab") + mono), "before its format"},
      {"no data", Riff(mono), "no sound data"},
      {"no format", Riff(Chunk("LIST", "abcd")), "no format"},
      {"too long", Riff(Fmt(1, 1, 8000, 16) + Chunk("data", tooLong)), "longer than"},
  };
  for (const TCase& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseWav(c.Bytes, &error)) << c.Name;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Name << ": " << error;
  }
}

}  // namespace
