// The Musepack ID3v1 tag written through the object keeps every field the
// host did not change byte for byte, whatever bytes it holds.
#include <gtest/gtest.h>

#include "musepack/mpc_builders.h"
#include "support/id3v1_fidelity.h"

using namespace mpctest;
using vlmtest::B;

namespace {

TEST(MusepackTagFidelity, UntouchedFieldsKeepEveryByteValue) {
  for (int first : vlmtest::kByteRunStarts) {
    for (const vlmtest::HostEdit& edit : vlmtest::kHostEdits) {
      SCOPED_TRACE(testing::Message() << "bytes from " << first << ", edit " << edit.field);
      vlmtest::TempDir dir;
      const std::string path = dir.File("a.mpc");
      WriteStream(path, Header(Sv7()), 2000);
      const Bytes tag = vlmtest::Id3v1ByteRun(first);
      Append(path, tag);
      auto o = vlmtest::NewObject();
      ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
      edit.apply(o.get());
      ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
      const Bytes after = vlmtest::ReadFile(path);
      ASSERT_EQ(after.size(), 2128u);
      vlmtest::ExpectOnlyFieldChanged(tag, Bytes(after.end() - 128, after.end()), edit.field);
    }
  }
}

}  // namespace
