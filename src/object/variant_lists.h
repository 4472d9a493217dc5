// Lists between automation variants and the property map's UTF-8 texts:
// strings out as VT_ARRAY | VT_BSTR, strings and bytes in from whatever
// shape a host sends them (a string, an array of strings or of variants).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/picture_list.h"
#include "state/tag_map.h"
#include "vlmsonometa2/sonometa2.h"

namespace vlm {

std::string Utf8Of(BSTR s);
// A host's text as the map holds it: up to its first zero, as the fields
// take theirs.
std::string Utf8UpToZero(BSTR s);
// E_OUTOFMEMORY when an array or one of its strings cannot be made.
HRESULT MakeStringArray(const std::vector<std::string>& utf8, VARIANT* out);
HRESULT MakeByteArray(const PictureBytes& bytes, VARIANT* out);
// Nothing when the variant is neither a string nor an array of strings
// (VT_EMPTY and VT_NULL give no values).
std::optional<TagValues> StringsOf(const VARIANT* v);
// Nothing when the variant holds no array of bytes.
std::optional<PictureBytes> BytesOf(const VARIANT* v);

}  // namespace vlm
