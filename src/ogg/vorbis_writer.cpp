#include <fcntl.h>

#include <cerrno>

#include "ogg/byte_stream.h"
#include "ogg/comment_edit.h"
#include "ogg/ogg_format.h"
#include "ogg/tag_comments.h"

namespace vlm {

// The new file is written beside the old one and takes its place only when
// it is complete; on any failure the old file stays as it was.
WriteOutcome WriteOggVorbisFile(AudioState& state, const FileName& name) {
  FileSource input(::open(name.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!input.ok()) return WriteOutcome::FromErrno(errno, "opening the file");
  TempFileBeside temp(name.path);
  if (!temp.ok()) return WriteOutcome::FromErrno(errno, "creating the new file");
  TempFileSink output(temp);
  if (RewriteComments(input, output, TagComments(state)) != 1) return WriteOutcome::Refuse("not an Ogg Vorbis stream that can be rewritten");
  if (!output.Flush() || !temp.Commit()) return WriteOutcome::FromErrno(errno, "writing the new file");
  return WriteOutcome::Done();
}

}  // namespace vlm
