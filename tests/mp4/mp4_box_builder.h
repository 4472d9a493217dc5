// MP4 files made box by box for the tests: boxes, full boxes, and a small
// audio file of one AAC track whose parts a test can replace.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace vlmtest {

// Appends the high byte first. The wider writers split their value in halves and end here, so
// PutBE32 of 0x01020304 appends 01 02 03 04.
inline void PutBE16(Bytes& b, uint16_t v) {
  b.push_back((uint8_t)(v >> 8));
  b.push_back((uint8_t)v);
}
inline void PutBE32(Bytes& b, uint32_t v) {
  PutBE16(b, (uint16_t)(v >> 16));
  PutBE16(b, (uint16_t)v);
}
inline void PutBE64(Bytes& b, uint64_t v) {
  PutBE32(b, (uint32_t)(v >> 32));
  PutBE32(b, (uint32_t)v);
}
inline void PutText(Bytes& b, std::string_view text) { b.insert(b.end(), text.begin(), text.end()); }

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// type is four bytes ("\xA9nam" included).
inline Bytes Box(std::string_view type, const Bytes& body) {
  Bytes b;
  // The size counts its own eight header bytes, so an empty body gives 8.
  PutBE32(b, (uint32_t)(body.size() + 8));
  PutText(b, type.substr(0, 4));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
// A 32-bit size of 1 says that the real size follows the type as 64 bits. The header is then 16
// bytes: a body of 4300 gives 4316.
inline Bytes LargeBox(std::string_view type, const Bytes& body) {
  Bytes b;
  PutBE32(b, 1);
  PutText(b, type.substr(0, 4));
  PutBE64(b, body.size() + 16);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
// The version is the top byte of versionFlags and the flags are the low 24 bits: 0x01000000 is
// version 1 without flags.
inline Bytes FullBox(std::string_view type, uint32_t versionFlags, const Bytes& body) {
  Bytes b;
  PutBE32(b, versionFlags);
  b.insert(b.end(), body.begin(), body.end());
  return Box(type, b);
}

inline Bytes Mdhd(uint32_t timescale, uint32_t duration) {
  Bytes b;
  PutBE32(b, 0);
  PutBE32(b, 0);
  PutBE32(b, timescale);
  PutBE32(b, duration);
  PutBE32(b, 0);
  return FullBox("mdhd", 0, b);
}
// The 13 zeros are twelve reserved bytes and the terminator of an empty name.
inline Bytes Hdlr(std::string_view handler) {
  Bytes b;
  PutBE32(b, 0);
  PutText(b, handler);
  b.resize(b.size() + 13, 0);
  return FullBox("hdlr", 0, b);
}
// Eight zero bytes of times come before the id. The fill to 80 bytes completes the version 0
// layout, with duration, matrix and dimensions left zero.
inline Bytes Tkhd(uint32_t id) {
  Bytes b(8, 0);
  PutBE32(b, id);
  b.resize(80, 0);
  return FullBox("tkhd", 7, b);
}
// An mp4a sample entry with an esds of an AAC LC configuration.
inline Bytes Mp4a(uint16_t channels, uint32_t rate, uint32_t averageBitrate) {
  Bytes entry(6, 0);
  PutBE16(entry, 1);
  entry.resize(entry.size() + 8, 0);
  PutBE16(entry, channels);
  PutBE16(entry, 16);
  PutBE32(entry, 0);
  // The rate is 16.16 fixed point, so it must stay below 65536 or its top bits are lost.
  PutBE32(entry, rate << 16);
  // These bytes stay the same whatever channels and rate the caller passes; those change only the
  // sample entry's own fields.
  Bytes config = {0x12, 0x10};  // LC, 44100 Hz, 2 channels
  Bytes decoder = {0x40, 0x15, 0, 0, 0};
  PutBE32(decoder, averageBitrate);
  PutBE32(decoder, averageBitrate);
  decoder.push_back(0x05);
  decoder.push_back((uint8_t)config.size());
  decoder.insert(decoder.end(), config.begin(), config.end());
  // Each descriptor length is one byte and must stay below 128, because the top bit would announce
  // another length byte. Here they are 2, 17 and 22.
  Bytes es = {0, 1, 0, 0x04, (uint8_t)decoder.size()};
  es.insert(es.end(), decoder.begin(), decoder.end());
  Bytes esds = {0x03, (uint8_t)es.size()};
  esds.insert(esds.end(), es.begin(), es.end());
  return Box("mp4a", Join({entry, FullBox("esds", 0, esds)}));
}
inline Bytes Stsd(const Bytes& entry) {
  Bytes b;
  PutBE32(b, 1);
  return FullBox("stsd", 0, Join({b, entry}));
}
// A fixed size other than zero applies to each sample, so no table of sizes follows the count.
inline Bytes Stsz(uint32_t fixed, uint32_t count) {
  Bytes b;
  PutBE32(b, fixed);
  PutBE32(b, count);
  return FullBox("stsz", 0, b);
}
inline Bytes DataItem(std::string_view key, uint32_t type, const Bytes& value) {
  Bytes b;
  PutBE32(b, type);
  PutBE32(b, 0);
  b.insert(b.end(), value.begin(), value.end());
  return Box(key, Box("data", b));
}
inline Bytes TextItem(std::string_view key, std::string_view text) {
  Bytes value;
  PutText(value, text);
  return DataItem(key, 1, value);
}
// Takes the items that go inside ilst, not a finished ilst box; SmallMp4 passes its argument on
// here.
inline Bytes Meta(const Bytes& ilst) { return FullBox("meta", 0, Join({Hdlr("mdir"), Box("ilst", ilst)})); }
inline Bytes AudioTrak(const Bytes& mdhd, const Bytes& stbl) {
  return Box("trak", Join({Tkhd(1), Box("mdia", Join({mdhd, Hdlr("soun"), Box("minf", Box("stbl", stbl))}))}));
}
inline Bytes Ftyp() {
  Bytes b;
  PutText(b, "M4A ");
  PutBE32(b, 0);
  PutText(b, "M4A isom");
  return Box("ftyp", b);
}
// A file of one AAC track of 44100 samples at 44100 Hz, mdat behind moov.
inline Bytes SmallMp4(const Bytes& ilst, const Bytes& udtaExtra = {}) {
  Bytes stbl = Join({Stsd(Mp4a(2, 44100, 128000)), Stsz(100, 43)});
  Bytes moov = Box("moov", Join({AudioTrak(Mdhd(44100, 44100), stbl), Box("udta", Join({Meta(ilst), udtaExtra}))}));
  // The 4300 bytes are the 43 samples of 100 bytes that stsz declares.
  return Join({Ftyp(), moov, Box("mdat", Bytes(4300, 0))});
}

}  // namespace vlmtest
