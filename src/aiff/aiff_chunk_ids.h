// The chunk ids of AIFF and AIFC files, and how their chunks are spelled:
// the RIFF shape with big-endian sizes, "FORM" the chunk with a type.
#pragma once
#include "vlm/chunk_walk.h"
#include "vlm/riff.h"

namespace vlm::aiff {

inline constexpr FOURCC kForm = FourCC("FORM");
inline constexpr FOURCC kAiff = FourCC("AIFF");
inline constexpr FOURCC kAifc = FourCC("AIFC");
inline constexpr FOURCC kComm = FourCC("COMM");
inline constexpr FOURCC kSsnd = FourCC("SSND");
inline constexpr FOURCC kFver = FourCC("FVER");
inline constexpr FOURCC kMark = FourCC("MARK");
inline constexpr FOURCC kComt = FourCC("COMT");
inline constexpr FOURCC kInst = FourCC("INST");
inline constexpr FOURCC kName = FourCC("NAME");
inline constexpr FOURCC kAuth = FourCC("AUTH");
inline constexpr FOURCC kCopyright = FourCC("(c) ");
inline constexpr FOURCC kAnno = FourCC("ANNO");
inline constexpr FOURCC kId3Upper = FourCC("ID3 ");
inline constexpr FOURCC kId3Lower = FourCC("id3 ");
inline bool IsId3ChunkId(FOURCC id) { return id == kId3Upper || id == kId3Lower; }

// The AIFC version that FVER holds (the date of its definition).
inline constexpr uint32_t kAifcVersion1 = 0xA2805140;

inline constexpr ChunkSyntax kAiffSyntax{ByteOrder::BigEndian, {kForm, kForm}};
// A chunk reaching past the FORM chunk is read as far as the FORM chunk
// goes (writers that stopped before fixing the FORM size leave such files);
// the walk ends behind it.
inline constexpr ChunkWalkRules kAiffWalk{kAiffSyntax, PastParent::Clipped, EmptyChunks::Skipped};

}  // namespace vlm::aiff
