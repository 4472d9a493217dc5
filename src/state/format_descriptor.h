// One row per file type: what chooses it, what probes, reads and writes it.
// Each format defines its row in its own folder; the object reaches the
// formats only through the table of these rows (object/format_table.h). The
// object opens the file once and hands its bytes to the probe and the
// reader: neither opens a file itself.
#pragma once
#include <string>

#include "state/audio_state.h"
#include "state/write_outcome.h"
#include "vlm/byte_source.h"
#include "vlm/write_target.h"

namespace vlm {

struct FormatDescriptor {
  SHORT type;                        // the public type code (vlmsonometa2/sonometa2.h)
  const char* typeName;              // that code's name there: "TYPE_WAV"
  // "RIFF WAVE": the code's description in the type library, the command's
  // name of the format, and the messages'.
  const char* name;
  const char* article;               // "a" or "an" before the name: "not a RIFF WAVE file"
  const char* const* extensions;     // lower case with the dot, null-terminated
  // A look at the content: > 0 this format, 0 not, < 0 cannot tell (the
  // queries then go on to the next probe). Null: no probe of the file alone.
  int (*probe)(const ByteSource& file);
  // The name is for messages and for a reader that hands the file on by it.
  void (*read)(AudioState& state, const ByteSource& file, const FileName& name);
  // Writes the file the target holds open and locked (the name is for
  // messages and for the parts that reach the target by it). Null: no writer.
  WriteOutcome (*write)(AudioState& state, const FileName& name, WriteTarget& target);
  bool infoSupported;                // IsInfoSupported answers by the probe
  bool cuesWritable;                 // a write keeps the host's cue points
  // The probe of a format that asks a component held in the state instead
  // of looking at the file itself (WMA); the queries use it in place of probe.
  int (*probeInState)(AudioState& state, const ByteSource& file, const FileName& name) = nullptr;
};

}  // namespace vlm
