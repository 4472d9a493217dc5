// WMA bridge: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"
#include "vlm/byte_source.h"
#include "vlmsonometa2/wma_metadata.h"

namespace vlm {
// Opens the file in the held WMA component: through the bytes already open
// when the component takes them, else by its name.
HRESULT OpenWmaFile(IWmaMetadata* wma, const ByteSource& file, const FileName& name);
void ReadWmaFile(AudioState& state, const ByteSource& file, const FileName& name);
WriteOutcome WriteWmaFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 when the held WMA component opens the file without error, else 0 (also
// when the state holds no component).
int ProbeWmaFile(AudioState& state, const ByteSource& file, const FileName& name);
extern const FormatDescriptor kWmaFormat;
}  // namespace vlm
