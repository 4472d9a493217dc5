/*
 * Collects what an object reports through ISonometa3 into a TagReport and renders that report as a
 * JSON fragment. CollectTags first asks for the key list, then for each key's values, then selects
 * the pictures one by one and lets CollectPicture read the selected one. Arrays arrive in one
 * VARIANT that TakeStringArray empties after each use, so it can be filled again.
 */
#include "tag_report.h"

#include <openssl/evp.h>

#include <cstdio>

#include "audio_object.h"
#include "json_writer.h"
#include "vlm/codepage.h"

namespace tool {
namespace {

std::optional<std::string> Sha256Of(ISonometa3* o) {
  VARIANT data;
  VariantInit(&data);
  // Only a byte array may go on, because the hash below reads pvData and the first bound directly.
  // Anything else is cleared and gives no hash, which the JSON shows as null.
  if (FAILED(o->get_pictureData(&data)) || data.vt != (VT_ARRAY | VT_UI1) || !data.parray) {
    VariantClear(&data);
    return std::nullopt;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool ok = EVP_Digest(data.parray->pvData, data.parray->rgsabound[0].cElements, digest, &length,
                             EVP_sha256(), nullptr) == 1;
  VariantClear(&data);
  if (!ok) return std::nullopt;
  std::string hex;
  for (unsigned i = 0; i < length; ++i) {
    char b[3];
    // Two digits and the terminator fill b; the zero padding keeps byte 0x0a as "0a", so a SHA-256
    // is always 64 characters.
    std::snprintf(b, sizeof b, "%02x", digest[i]);
    hex += b;
  }
  return hex;
}

std::string TextOf(ISonometa3* o, HRESULT (ISonometa3::*get)(BSTR*)) {
  vlm::Bstr s;
  (o->*get)(s.out());
  // Text that Utf8Of gives no value for becomes an empty string.
  return Utf8Of(s).value_or("");
}

PictureReport CollectPicture(ISonometa3* o) {
  PictureReport p;
  LONG n = 0;
  o->get_pictureType(&n);
  p.type = n;
  p.mime = TextOf(o, &ISonometa3::get_pictureMime);
  p.description = TextOf(o, &ISonometa3::get_pictureDescription);
  o->get_pictureWidth(&n);
  p.width = n;
  o->get_pictureHeight(&n);
  p.height = n;
  LONGLONG size = 0;
  o->get_pictureSize(&size);
  p.size = size;
  p.sha256 = Sha256Of(o);
  return p;
}

}  // namespace

std::vector<std::string> TakeStringArray(VARIANT& v) {
  std::vector<std::string> out;
  if (v.vt == (VT_ARRAY | VT_BSTR) && v.parray) {
    auto* items = static_cast<BSTR*>(v.parray->pvData);
    for (ULONG i = 0; i < v.parray->rgsabound[0].cElements; ++i) out.push_back(vlm::WideToUtf8(vlm::BstrView(items[i])));
  }
  VariantClear(&v);
  return out;
}

std::optional<TagReport> CollectTags(ISonometa2* obj) {
  vlm::ComPtr<ISonometa3> holder;
  if (FAILED(obj->QueryInterface(IID_ISonometa3, holder.outVoid())) || !holder) return std::nullopt;
  ISonometa3* o = holder.get();
  TagReport r;
  VARIANT v;
  VariantInit(&v);
  o->get_TagKeys(&v);
  // The key list is taken out of v once, before the first pass, so the body may reuse v for the
  // values.
  for (std::string& key : TakeStringArray(v)) {
    o->GetTagValues(MakeBstr(key).get(), &v);
    r.tags.emplace_back(std::move(key), TakeStringArray(v));
  }
  LONG count = 0;
  o->get_pictureCount(&count);
  for (LONG i = 1; i <= count; ++i) {
    // Picture numbers start at 1, and the number set here decides which picture the getters in
    // CollectPicture describe, so it must come first.
    o->put_pictureNum(i);
    r.pictures.push_back(CollectPicture(o));
  }
  return r;
}

void AppendTagsJson(std::string& s, const TagReport& r) {
  // The leading comma means the caller's object must already hold a key.
  s += ",\"tags\":{";
  for (size_t i = 0; i < r.tags.size(); ++i) {
    if (i) s += ',';
    AppendJsonString(s, r.tags[i].first);
    s += ":[";
    for (size_t k = 0; k < r.tags[i].second.size(); ++k) {
      if (k) s += ',';
      AppendJsonString(s, r.tags[i].second[k]);
    }
    s += ']';
  }
  s += "},\"pictures\":[";
  for (size_t i = 0; i < r.pictures.size(); ++i) {
    const PictureReport& p = r.pictures[i];
    s += i ? ",{" : "{";
    s += "\"type\":" + std::to_string(p.type) + ",\"mime\":" + JsonString(p.mime) +
         ",\"description\":" + JsonString(p.description) + ",\"width\":" + std::to_string(p.width) +
         ",\"height\":" + std::to_string(p.height) + ",\"size\":" + std::to_string(p.size) +
         ",\"sha256\":" + JsonStringOrNull(p.sha256) + "}";
  }
  s += ']';
}

}  // namespace tool
