// The INFO entries the component knows and the fields they stand for.
#pragma once
#include <span>
#include <string>

#include "state/audio_state.h"
#include "vlm/riff.h"

namespace vlm::wave {

struct InfoTextField {
  const char* id;
  TagText AudioState::*field;
};

// The text entries in the order the writer stores them; "INAM" is the album
// (the title lives in the DISP chunk).
std::span<const InfoTextField> InfoTextFields();
// True for the text entries and the two numeric ones, ICRD and ITRK.
bool IsKnownInfoId(FOURCC id);

// The text of a chunk: its bytes up to the first zero byte, or all of them.
std::string TextOf(std::span<const uint8_t> bytes);
// The leading decimal number as strtol reads it, held to 32 bits.
LONG LeadingNumber(const std::string& text);

}  // namespace vlm::wave
