// AVI files made in code: header lists with stream headers and formats, for
// the cases that common tools do not write.
#pragma once
#include <initializer_list>
#include <string>

#include "support/riff_builder.h"

namespace avitest {

using vlmtest::Bytes;

struct StreamHeaderFields {
  std::string type = "auds";
  uint32_t scale = 4;
  uint32_t rate = 176400;
  uint32_t length = 441000;
  uint32_t sampleSize = 4;
  size_t size = 56;  // 48 without the frame rectangle; shorter ones are damaged
};

inline Bytes StreamHeader(const StreamHeaderFields& f) {
  Bytes b;
  vlmtest::PutBytes(b, f.type);
  vlmtest::PutLE32(b, 0);  // handler
  vlmtest::PutLE32(b, 0);  // flags
  vlmtest::PutLE32(b, 0);  // priority, language
  vlmtest::PutLE32(b, 0);  // initial frames
  vlmtest::PutLE32(b, f.scale);
  vlmtest::PutLE32(b, f.rate);
  vlmtest::PutLE32(b, 0);  // start
  vlmtest::PutLE32(b, f.length);
  vlmtest::PutLE32(b, 0);  // suggested buffer size
  vlmtest::PutLE32(b, 0xFFFFFFFF);
  vlmtest::PutLE32(b, f.sampleSize);
  b.resize(f.size, 0);
  return vlmtest::Chunk("strh", b);
}

// A stream format: the data of a "fmt " chunk under the name "strf".
inline Bytes StreamFormat(Bytes fmtChunk) {
  std::copy_n("strf", 4, fmtChunk.begin());
  return fmtChunk;
}

inline Bytes Strl(std::initializer_list<Bytes> chunks) { return vlmtest::List("strl", chunks); }

inline Bytes VideoStrl() {
  Bytes bitmapInfo(40, 0);
  bitmapInfo[0] = 40;
  return Strl({StreamHeader({.type = "vids", .scale = 1, .rate = 25, .length = 10, .sampleSize = 0}),
               vlmtest::Chunk("strf", bitmapInfo)});
}

// The PCM stream of the worked example: stereo, 16 bits, 44100 Hz, 441000 blocks.
inline Bytes PcmStrl() {
  return Strl({StreamHeader({}), StreamFormat(vlmtest::PcmFmt(2, 44100, 16))});
}

// A RIFF "AVI " file with the streams' lists in its "hdrl" list and an empty
// "movi" list, followed by whatever comes after it.
inline Bytes AviFile(std::initializer_list<Bytes> strls, const Bytes& after = {}) {
  Bytes hdrl = vlmtest::Concat({vlmtest::Text("hdrl"), vlmtest::Chunk("avih", Bytes(56, 0)), vlmtest::Concat(strls)});
  return vlmtest::Concat({vlmtest::Riff("AVI ", {vlmtest::Chunk("LIST", hdrl), vlmtest::List("movi", {})}), after});
}

}  // namespace avitest
