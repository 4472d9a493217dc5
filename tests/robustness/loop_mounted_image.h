// A file system of its own in an image file, loop-mounted for one test.
//
// The mount point and the image live in a fresh temporary directory, so
// tests that run at once never share one; the file system is unmounted and
// its loop device detached when the object goes, whatever the test did
// (a failed assertion included); the mounts are in a mount namespace of the
// test's process, so they go with it even when it is killed. Mounting needs root, as CI runs; when it is
// impossible the object says why and the test fails with that message.
#pragma once
#include <string>

#include "support/test_support.h"

namespace vlmtest {

class LoopMountedImage {
 public:
  // A new file system of `type` ("ext4", "ext2") with `mkfsOptions`, in an
  // image of `megabytes`, mounted with `mountOptions`.
  static LoopMountedImage Made(const std::string& type, int megabytes, const std::string& mkfsOptions,
                               const std::string& mountOptions);
  // An image as a device held it (the bytes of another image, copied at
  // some moment): checked and put right as after a power cut (the journal
  // replayed, orphans let go), then mounted read-only.
  static LoopMountedImage AfterPowerCut(const Bytes& image);

  LoopMountedImage(LoopMountedImage&& o) noexcept;
  ~LoopMountedImage();
  LoopMountedImage(const LoopMountedImage&) = delete;
  LoopMountedImage& operator=(const LoopMountedImage&) = delete;

  bool ok() const { return mounted_; }
  // Why it is not mounted, or what the check of an image found to repair.
  const std::string& message() const { return message_; }
  std::string File(const std::string& name) const { return mountPoint_ + "/" + name; }
  // Flushes everything written into the file system so far to its device.
  void Flush() const;
  // The image's bytes as the device holds them now: what the file system
  // has sent to it, not what waits in its own cache (as a power cut leaves).
  Bytes DeviceBytes() const;

 private:
  LoopMountedImage();
  bool Mount(const std::string& type, const std::string& options);
  void Unmount() noexcept;

  TempDir* dir_;  // owned; outlives the mount
  std::string image_, mountPoint_, message_;
  bool mounted_ = false;
};

}  // namespace vlmtest
