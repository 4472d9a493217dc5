// What a write did, in the words of the error record the component left.
#pragma once
#include <string>

#include "vlmsonometa2/sonometa2.h"

namespace tool {

// Calls SetAudioInformation on file; "" when it succeeded, else the cause
// (the error record's description, or the status when there is none).
std::string WriteTags(ISonometa2* obj, const std::string& file);

}  // namespace tool
