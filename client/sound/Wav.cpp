/*
 * Reads and writes little-endian RIFF WAV data. WriteWav emits a fixed 44-byte mono 16-bit header
 * followed by the samples. ParseWav walks the chunks from offset 12, validates each fmt chunk, and
 * returns on the first data chunk, folding stereo to mono. Unknown chunks are skipped by their
 * padded size.
 */
#include "client/sound/Wav.h"

namespace {

void PutU16(std::string& out, uint32_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

uint32_t GetU16(std::string_view b, std::size_t at) {
  // Each byte is cast to uint8_t first, so a negative char cannot sign-extend into the high bits.
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t GetU32(std::string_view b, std::size_t at) { return GetU16(b, at) | GetU16(b, at + 2) << 16; }

struct TFormat {
  uint32_t Channels = 0;
  uint32_t Rate = 0;
  uint32_t Bits = 0;
};

}  // namespace

std::string WriteWav(const TWavSound& sound) {
  // Two bytes per mono sample: 22050 samples give 44100 data bytes.
  const uint32_t dataBytes = uint32_t(sound.Samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // 36 covers what follows this field apart from the data: "WAVE" (4), the fmt header (8), the fmt
  // body (16) and the data header (8).
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, uint32_t(sound.Rate));
  PutU32(out, uint32_t(sound.Rate) * 2);  // bytes per second
  PutU16(out, 2);                         // bytes per frame
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  // The uint16_t cast keeps the two's-complement bits, so -1 is written as FF FF.
  for (const int16_t s : sound.Samples) PutU16(out, uint16_t(s));
  return out;
}

std::optional<TWavSound> ParseWav(std::string_view bytes, std::string* error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    *error = "not a WAV file (no RIFF/WAVE header)";
    return std::nullopt;
  }
  std::optional<TFormat> format;
  std::size_t at = 12;
  // Chunks in any order; unknown ones (LIST, fact, ...) are skipped. A size
  // that runs past the end is the file's fault, never a read past it.
  while (bytes.size() - at >= 8) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = GetU32(bytes, at + 4);
    at += 8;
    // Comparing against what remains, instead of computing at + size, keeps any sum out of the
    // test.
    if (size > bytes.size() - at) {
      *error = "the \"" + std::string(id) + "\" chunk runs past the end of the file";
      return std::nullopt;
    }
    if (id == "fmt ") {
      if (size < 16) {
        *error = "the format chunk is too short";
        return std::nullopt;
      }
      const uint32_t tag = GetU16(bytes, at);
      // Within the fmt body: tag at 0, channels at 2, rate at 4 and bits at 14. The byte rate (8)
      // and block size (12) are not read. A later fmt chunk replaces this format.
      format = TFormat{GetU16(bytes, at + 2), GetU32(bytes, at + 4), GetU16(bytes, at + 14)};
      if (tag != 1 || format->Bits != 16 || (format->Channels != 1 && format->Channels != 2)) {
        *error = "only 16-bit PCM, mono or stereo, is played (this one: format " + std::to_string(tag) + ", " +
                 std::to_string(format->Bits) + " bits, " + std::to_string(format->Channels) + " channels)";
        return std::nullopt;
      }
      if (format->Rate < uint32_t(MinWavRate) || format->Rate > uint32_t(MaxWavRate)) {
        *error = "the sample rate " + std::to_string(format->Rate) + " is outside " + std::to_string(MinWavRate) +
                 ".." + std::to_string(MaxWavRate);
        return std::nullopt;
      }
    } else if (id == "data") {
      if (!format) {
        *error = "the sound data comes before its format";
        return std::nullopt;
      }
      const uint32_t frameBytes = 2 * format->Channels;
      // A trailing partial frame is dropped: 10 stereo bytes give 2 frames.
      const uint32_t frames = size / frameBytes;
      // The product peaks at 96000 * 10 = 960000, well within 32 bits.
      if (frames > format->Rate * uint32_t(MaxWavSeconds)) {
        *error = "longer than " + std::to_string(MaxWavSeconds) + " seconds";
        return std::nullopt;
      }
      TWavSound sound;
      sound.Rate = int32_t(format->Rate);
      sound.Samples.resize(frames);
      for (uint32_t i = 0; i < frames; ++i) {
        const std::size_t p = at + std::size_t(i) * frameBytes;
        int32_t sum = int16_t(GetU16(bytes, p));
        // The channels are averaged and truncated toward zero; 32767 and 32767 give 32767, which
        // still fits.
        if (format->Channels == 2) sum = (sum + int16_t(GetU16(bytes, p + 2))) / 2;
        sound.Samples[i] = int16_t(sum);
      }
      return sound;
    }
    // Chunks are padded to an even length.
    at += size + (size & 1);
    // The last chunk's pad byte may be absent at the end of the file.
    if (at > bytes.size()) break;
  }
  *error = format ? "no sound data" : "no format chunk";
  return std::nullopt;
}
