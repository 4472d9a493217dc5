// From one ID3v2 version to another: the 2.3 names of 2.2's frames, 2.2's
// picture frame as a 2.3 one, and frame headers in another version's layout.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

// The 2.3 ID of a 2.2 frame ID; nothing for frames 2.3 has no counterpart
// for (CRM, the encrypted meta frame; LNK, whose body names 2.2 frames).
std::optional<std::string_view> Id3v22To23(std::string_view id);

// The ID that a frame of a version has under 2.3 and 2.4's names.
std::string FrameIdInLaterNames(int major, std::string_view id);

// 2.2's PIC body (encoding, three-letter image format, type, description,
// data) as an APIC body (the format as a MIME type).
std::vector<uint8_t> PictureBodyFromV22(std::span<const uint8_t> body);

// 2.3 frame flags in 2.4's places and back: the status flags (tag alter,
// file alter, read only). Format flags do not carry over; callers keep
// frames with format flags in their own version only.
uint16_t StatusFlagsInVersion(uint16_t flags, int fromMajor, int toMajor);

}  // namespace vlm
