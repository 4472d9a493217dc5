// The "cart" chunk of radio automation (AES46-2002), versions 0101 and the
// older 0100 (which has no URL: those bytes are reserved there): texts of
// fixed width, a signed level reference, eight post timers, and a tag text
// of any length behind the 2048-byte fixed part.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vlm::wave {

inline constexpr size_t kCartFixedSize = 2048;
inline constexpr size_t kCartPostTimers = 8;
// Bytes of the tag text read at most; a longer one is cut there.
inline constexpr size_t kMaxCartTagText = 1u << 20;

// A marker in the audio: what it marks (four characters such as "SEGs",
// "INTs" or "AUDs"; empty for a timer not used) and its sample position.
struct CartPostTimer {
  std::string usage;
  uint32_t value = 0;
};

struct CartChunk {
  // 8-bit texts as stored, each up to its first NUL.
  std::string version;  // four digits: "0101"
  std::string title;
  std::string artist;
  std::string cutId;
  std::string clientId;
  std::string category;
  std::string classification;
  std::string outCue;
  std::string startDate;  // yyyy-mm-dd
  std::string startTime;  // hh:mm:ss
  std::string endDate;
  std::string endTime;
  std::string producerAppId;
  std::string producerAppVersion;
  std::string userDef;
  int32_t levelReference = 0;
  std::array<CartPostTimer, kCartPostTimers> postTimers;
  std::string url;
  std::string tagText;
};

// The chunk's data, or as much of it as was read; nothing when it is too
// short to hold its version. Fields a short chunk lacks read as empty.
std::optional<CartChunk> ParseCart(std::span<const uint8_t> data);

}  // namespace vlm::wave
