// The property map members of ISonometa3: keys and values as the map of
// state/tag_properties.h shows them.
#include "object/sonometa2_object.h"
#include "object/variant_lists.h"
#include "state/errors.h"
#include "state/tag_properties.h"
#include "vlm/interface_guard.h"

namespace vlm {

HRESULT CSonometa2::get_TagKeys(VARIANT* keys) try {
  return MakeStringArray(TagKeysOf(state_), keys);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::GetTagValues(BSTR key, VARIANT* values) try {
  if (!values) return E_POINTER;
  auto normalized = NormalizedTagKey(Utf8UpToZero(key));
  if (!normalized) return ReportFailure(Failure::InvalidParameter);
  return MakeStringArray(TagValuesOf(state_, *normalized), values);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::SetTagValues(BSTR key, VARIANT* values) try {
  auto normalized = NormalizedTagKey(Utf8UpToZero(key));
  std::optional<TagValues> given = StringsOf(values);
  if (!normalized || !given) return ReportFailure(Failure::InvalidParameter);
  // One empty string says "no value", as an empty field does.
  if (given->size() == 1 && given->front().empty()) given->clear();
  return vlm::SetTagValues(state_, *normalized, std::move(*given));
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::RemoveTag(BSTR key) try {
  auto normalized = NormalizedTagKey(Utf8UpToZero(key));
  if (!normalized) return ReportFailure(Failure::InvalidParameter);
  return vlm::SetTagValues(state_, *normalized, {});
} catch (...) {
  return FailureOfCaughtException();
}

}  // namespace vlm
