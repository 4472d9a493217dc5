#include <fcntl.h>

#include "ogg/byte_stream.h"
#include "ogg/comment_edit.h"
#include "ogg/ogg_format.h"
#include "ogg/tag_comments.h"

namespace vlm {

// The new file is written beside the old one and takes its place only when
// it is complete; on any failure the old file stays as it was.
void WriteOggVorbisFile(AudioState& state, const FileName& name) {
  FileSource input(::open(name.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!input.ok()) return;
  TempFileBeside temp(name.path);
  if (!temp.ok()) return;
  TempFileSink output(temp);
  if (RewriteComments(input, output, TagComments(state)) != 1 || !output.Flush()) return;
  temp.Commit();
}

}  // namespace vlm
