// Shared steps of the Ogg rewrite tests: rewriting in memory and on disk, and
// reading a comment header back with libvorbis.
#pragma once
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ogg/comment_edit.h"
#include "ogg/vorbis_stream_maker.h"
#include "support/tool_run.h"

namespace vlmtest {

// The output of a rewrite in memory, or nothing when it failed.
inline std::optional<OggBytes> RewriteInMemory(const OggBytes& input, const vlm::CommentList& comments) {
  vlm::MemorySource source(input.data(), input.size());
  vlm::MemorySink sink;
  if (vlm::RewriteComments(source, sink, comments) != 1) return std::nullopt;
  return sink.bytes();
}

inline OggBytes Cat(OggBytes a, const OggBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline bool EndsWith(const OggBytes& whole, const OggBytes& tail) {
  return whole.size() >= tail.size() && std::equal(tail.begin(), tail.end(), whole.end() - (long)tail.size());
}

struct ParsedComments {
  bool ok = false;
  std::string vendor;
  std::vector<std::string> entries;
};

// The comment header as libvorbis reads it, given the identification header.
inline ParsedComments ParseCommentHeader(const VorbisPacket& identification, const VorbisPacket& comment) {
  ParsedComments out;
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_info_init(&vi);
  vorbis_comment_init(&vc);
  ogg_packet op;
  std::memset(&op, 0, sizeof op);
  op.packet = const_cast<unsigned char*>(identification.bytes.data());
  op.bytes = (long)identification.bytes.size();
  op.b_o_s = 1;
  if (vorbis_synthesis_headerin(&vi, &vc, &op) == 0) {
    op.packet = const_cast<unsigned char*>(comment.bytes.data());
    op.bytes = (long)comment.bytes.size();
    op.b_o_s = 0;
    if (vorbis_synthesis_headerin(&vi, &vc, &op) == 0) {
      out.ok = true;
      out.vendor = vc.vendor ? vc.vendor : "";
      for (int i = 0; i < vc.comments; ++i) out.entries.emplace_back(vc.user_comments[i], vc.comment_lengths[i]);
    }
  }
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

inline ParsedComments CommentsOf(const OggBytes& file, uint32_t serial) {
  std::vector<VorbisPacket> packets = PacketsOf(file, serial);
  if (packets.size() < 2) return {};
  return ParseCommentHeader(packets[0], packets[1]);
}

}  // namespace vlmtest

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vlmtest {

// Runs the work in a child process as the user nobody (when this process
// runs as root, as CI does; otherwise as the user it is) and gives the
// child's exit status: the work's result, or 99 when it could not start.
inline int RunAsOrdinaryUser(const std::function<int()>& work) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                             ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(99);
    ::_exit(work());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 99;
  return WEXITSTATUS(status);
}

}  // namespace vlmtest
