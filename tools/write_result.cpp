/*
 * Has the object write its tags to a file and words a failure as the recorded description, or a
 * fixed phrase, followed by the status in hex.
 */
#include "write_result.h"

#include <cstdio>

#include "audio_object.h"

namespace tool {

std::string WriteTags(ISonometa2* obj, const std::string& file) {
  HRESULT hr = obj->SetAudioInformation(MakeNameBstr(file).get());
  if (SUCCEEDED(hr)) return "";
  std::optional<std::string> why = TakeErrorDescription();
  char status[32];
  std::snprintf(status, sizeof status, " (0x%08X)", (unsigned)hr);
  return (why && !why->empty() ? *why : std::string("the tags could not be written")) + status;
}

}  // namespace tool
