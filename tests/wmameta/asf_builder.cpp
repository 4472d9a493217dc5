/*
 * Assembles ASF files as little-endian byte vectors. Each object function lays out a body and
 * passes it to Object, which puts the GUID and total size in front. Header joins finished children
 * behind its own fixed fields, and File appends a Data Object and trailing objects, then fills in
 * the file size. Nothing is validated and no state is shared, so a test can patch bytes of a
 * finished object, or pass raw bytes as a child, and still get a file.
 */
#include "wmameta/asf_builder.h"

#include <algorithm>

#include "asf_guid.h"
#include "vlm/codepage.h"

namespace asftest {

using namespace vlm::asf;

void PutLE64(Bytes& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}

void PutGuid(Bytes& b, const AsfGuid& g) { b.insert(b.end(), g.begin(), g.end()); }

// Text that does not convert becomes an empty string, yet the terminator is still added. "Hi"
// gives 48 00 69 00 00 00, six bytes.
Bytes Utf16(const std::string& utf8, bool terminator) {
  Bytes b;
  for (char16_t c : vlm::Utf8ToWide(utf8).value_or(u"")) vlmtest::PutLE16(b, c);
  if (terminator) vlmtest::PutLE16(b, 0);
  return b;
}

Bytes Object(const AsfGuid& id, const Bytes& body) {
  Bytes b;
  PutGuid(b, id);
  // The stored size counts its own 24-byte prefix, 16 of GUID and 8 of size, so an empty body
  // stores 24.
  PutLE64(b, 24 + body.size());
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes FileProperties(uint64_t fileSize, uint64_t playDuration, uint64_t preroll, uint32_t flags) {
  Bytes b(16, 0x11);  // file ID
  PutLE64(b, fileSize);
  PutLE64(b, 116444736000000000ull);  // creation date
  PutLE64(b, 1);                      // packets
  PutLE64(b, playDuration);
  // Durations are in 100-ns units but the preroll is in milliseconds, hence the factor 10000. For
  // 61000000 and 3100 this stores 30000000, which is 3 s. The play duration must include the
  // preroll, or the unsigned subtraction wraps.
  PutLE64(b, playDuration - preroll * 10000);
  PutLE64(b, preroll);
  vlmtest::PutLE32(b, flags);
  vlmtest::PutLE32(b, 3200);
  vlmtest::PutLE32(b, 3200);
  vlmtest::PutLE32(b, 128000);
  return Object(kFileProperties, b);
}

Bytes AudioStream(uint16_t formatTag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t bits) {
  // The format block is built separately because its length, 18 bytes, is stored ahead of it. That
  // length lies 40 bytes into the body, at offset 64 of the object; tests that corrupt it depend
  // on this position.
  Bytes format;
  vlmtest::PutLE16(format, formatTag);
  vlmtest::PutLE16(format, channels);
  vlmtest::PutLE32(format, rate);
  vlmtest::PutLE32(format, avgBytes);
  vlmtest::PutLE16(format, 2230);
  vlmtest::PutLE16(format, bits);
  vlmtest::PutLE16(format, 0);
  Bytes b;
  PutGuid(b, kAudioMedia);
  PutGuid(b, MakeGuid(0x20FB5700, 0x5B55, 0x11CF, {0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B}));
  PutLE64(b, 0);
  vlmtest::PutLE32(b, (uint32_t)format.size());
  vlmtest::PutLE32(b, 0);
  vlmtest::PutLE16(b, 1);  // stream 1
  vlmtest::PutLE32(b, 0);
  b.insert(b.end(), format.begin(), format.end());
  return Object(kStreamProperties, b);
}

Bytes CodecList(const std::string& name, const std::string& description) {
  Bytes b;
  PutGuid(b, MakeGuid(0x86D15241, 0x311D, 0x11D0, {0xA3, 0xA4, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6}));
  vlmtest::PutLE32(b, 1);
  vlmtest::PutLE16(b, 2);
  Bytes n = Utf16(name), d = Utf16(description);
  // Lengths here count UTF-16 units with the terminator, not bytes: a three-letter name takes 8
  // bytes and stores 4.
  vlmtest::PutLE16(b, (uint16_t)(n.size() / 2));
  b.insert(b.end(), n.begin(), n.end());
  vlmtest::PutLE16(b, (uint16_t)(d.size() / 2));
  b.insert(b.end(), d.begin(), d.end());
  // Byte length of the codec information that follows, which is the same format tag TypicalFile
  // gives its audio stream.
  vlmtest::PutLE16(b, 2);
  vlmtest::PutLE16(b, 0x0161);
  return Object(kCodecList, b);
}

Bytes ContentDescription(const std::vector<std::string>& fields) {
  // All five lengths come before the first string, so the two parts grow separately and are joined
  // at the end. Lengths are in bytes: {"Old"} stores 8, 0, 0, 0, 0 and then 8 bytes of text. An
  // absent field has no terminator either, and entries past the fifth are ignored.
  Bytes lengths, strings;
  for (size_t i = 0; i < 5; ++i) {
    std::string f = i < fields.size() ? fields[i] : "";
    Bytes s = f.empty() ? Bytes() : Utf16(f);
    vlmtest::PutLE16(lengths, (uint16_t)s.size());
    strings.insert(strings.end(), s.begin(), s.end());
  }
  lengths.insert(lengths.end(), strings.begin(), strings.end());
  return Object(kContentDescription, lengths);
}

Attribute Text(const std::string& name, const std::string& value) { return {name, 0, Utf16(value)}; }

// Keeps the low width bytes of the value, lowest first: 7 with width 4 gives 07 00 00 00. The
// width must not exceed 8, since a shift by 64 bits is undefined.
Attribute Number(const std::string& name, uint16_t type, uint64_t value, size_t width) {
  Attribute a{name, type, {}};
  for (size_t i = 0; i < width; ++i) a.value.push_back((uint8_t)(value >> (8 * i)));
  return a;
}

Bytes ExtendedContentDescription(const std::vector<Attribute>& attributes) {
  Bytes b;
  vlmtest::PutLE16(b, (uint16_t)attributes.size());
  for (const Attribute& a : attributes) {
    Bytes name = Utf16(a.name);
    vlmtest::PutLE16(b, (uint16_t)name.size());
    b.insert(b.end(), name.begin(), name.end());
    vlmtest::PutLE16(b, a.type);
    // The length field has 16 bits, so a value must stay below 65536 bytes for it to match the
    // bytes appended. MetadataLibrary stores 32 bits here.
    vlmtest::PutLE16(b, (uint16_t)a.value.size());
    b.insert(b.end(), a.value.begin(), a.value.end());
  }
  return Object(kExtendedContentDescription, b);
}

Bytes MetadataLibrary(const std::vector<Attribute>& attributes) {
  Bytes b;
  vlmtest::PutLE16(b, (uint16_t)attributes.size());
  for (const Attribute& a : attributes) {
    Bytes name = Utf16(a.name);
    vlmtest::PutLE16(b, 0);
    vlmtest::PutLE16(b, 0);
    // Unlike the extended description, both lengths precede the name, so each record starts with
    // 12 fixed bytes.
    vlmtest::PutLE16(b, (uint16_t)name.size());
    vlmtest::PutLE16(b, a.type);
    vlmtest::PutLE32(b, (uint32_t)a.value.size());
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), a.value.begin(), a.value.end());
  }
  return Object(kMetadataLibrary, b);
}

Bytes HeaderExtension(const std::vector<Bytes>& children) {
  Bytes data;
  for (const Bytes& c : children) data.insert(data.end(), c.begin(), c.end());
  Bytes b;
  PutGuid(b, kHeaderExtensionReserved);
  vlmtest::PutLE16(b, 6);
  // Sits at offset 42 of the finished object and equals the object size less 46, the 24-byte
  // prefix plus 22 fixed bytes.
  vlmtest::PutLE32(b, (uint32_t)data.size());
  b.insert(b.end(), data.begin(), data.end());
  return Object(kHeaderExtension, b);
}

Bytes MarkerObject(const std::vector<Marker>& markers) {
  Bytes b;
  PutGuid(b, kMarkerReserved);
  vlmtest::PutLE32(b, (uint32_t)markers.size());
  vlmtest::PutLE16(b, 0);
  vlmtest::PutLE16(b, 0);
  for (const Marker& m : markers) {
    Bytes d = Utf16(m.name);
    PutLE64(b, 0);
    PutLE64(b, m.presentationTime100ns);
    // Counts what follows this field: three 4-byte fields and the description. "Only" takes 10
    // bytes with its terminator, so 22 is stored here and 5 units below.
    vlmtest::PutLE16(b, (uint16_t)(12 + d.size()));
    vlmtest::PutLE32(b, 0);
    vlmtest::PutLE32(b, 0);
    vlmtest::PutLE32(b, (uint32_t)(d.size() / 2));
    b.insert(b.end(), d.begin(), d.end());
  }
  return Object(kMarker, b);
}

Bytes Header(const std::vector<Bytes>& children, int count) {
  Bytes body;
  // Any negative count means the real number of children; 0 is stored as 0. With the two bytes
  // after it the fixed part ends at offset 30, where the children begin.
  vlmtest::PutLE32(body, count < 0 ? (uint32_t)children.size() : (uint32_t)count);
  body.push_back(1);
  body.push_back(2);
  for (const Bytes& c : children) body.insert(body.end(), c.begin(), c.end());
  return Object(kHeaderObject, body);
}

Bytes DataObject(size_t payloadBytes) {
  Bytes b(16, 0x11);
  PutLE64(b, 1);
  vlmtest::PutLE16(b, 0x0101);
  // Neighbouring bytes differ (3, 10, 17, ...), so a shifted or lost payload byte shows up when
  // files are compared.
  for (size_t i = 0; i < payloadBytes; ++i) b.push_back((uint8_t)(i * 7 + 3));
  return Object(kDataObject, b);
}

Bytes SimpleIndex(uint32_t entries) {
  Bytes b(16, 0x11);
  PutLE64(b, 10000000);
  vlmtest::PutLE32(b, 1);
  vlmtest::PutLE32(b, entries);
  for (uint32_t i = 0; i < entries; ++i) {
    vlmtest::PutLE32(b, i);
    vlmtest::PutLE16(b, 1);
  }
  return Object(MakeGuid(0x33000890, 0xE5B1, 0x11CF, {0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xCB}), b);
}

Bytes File(const std::vector<Bytes>& headerChildren, const std::vector<Bytes>& trailing, int count) {
  Bytes file = Header(headerChildren, count);
  Bytes data = DataObject(64);
  file.insert(file.end(), data.begin(), data.end());
  for (const Bytes& t : trailing) file.insert(file.end(), t.begin(), t.end());
  // Fix a zero File Properties file size to the real length.
  for (size_t i = 30; i + 48 <= file.size(); ++i) {
    // Searches byte by byte from the first child instead of following object sizes, so children
    // with broken sizes do not stop it.
    if (std::equal(kFileProperties.begin(), kFileProperties.end(), file.begin() + (long)i)) {
      // The file size field lies 40 bytes into the object, after GUID, object size and file ID. A
      // value other than zero is kept, which lets a test store a wrong one.
      bool zero =
          std::all_of(file.begin() + (long)i + 40, file.begin() + (long)i + 48, [](uint8_t v) { return v == 0; });
      if (zero)
        for (int k = 0; k < 8; ++k) file[i + 40 + k] = (uint8_t)((uint64_t)file.size() >> (8 * k));
      break;
    }
  }
  return file;
}

Bytes TypicalFile(const std::vector<Bytes>& extraChildren, const std::vector<Bytes>& trailing) {
  // The zero file size is filled in by File once the whole length is known. The play duration is
  // (3000 + 3100) * 10000 = 61000000.
  std::vector<Bytes> children = {FileProperties(0, (3000 + kPrerollMs) * 10000, kPrerollMs),
                                 AudioStream(0x0161, 2, 44100, 16000, 16),
                                 CodecList("Windows Media Audio 9.1", "128 kbps, 44 kHz, stereo 1-pass CBR")};
  children.insert(children.end(), extraChildren.begin(), extraChildren.end());
  return File(children, trailing);
}

}  // namespace asftest
