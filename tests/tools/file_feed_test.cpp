// The files of a command come one at a time: a tree in the order of its
// sorted full names, read a folder at a time; lists as they arrive.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "file_list.h"
#include "name_list.h"
#include "support/test_support.h"
#include "tree_walk.h"
#include "vlm/fresh_file.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  vlmtest::WriteFile(path, std::string());
}

// What the command listed before it read the tree a folder at a time: every
// regular file below the root (links to files too, linked folders not
// entered) but the write path's own, sorted by full name.
std::vector<std::string> SortedFullNames(const std::string& root) {
  std::vector<std::string> found;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !vlm::IsWorkFileName(it->path().filename().string()))
      found.push_back(it->path().string());
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> Walk(const std::string& root) {
  tool::TreeWalk walk(root);
  std::vector<std::string> files;
  std::string file;
  while (walk.Next(&file)) files.push_back(file);
  return files;
}

TEST(TreeWalk, TheOrderOfSortedFullNamesFromEveryKindOfRoot) {
  vlmtest::TempDir dir;
  const std::string t = dir.File("tree");
  // A folder name that is a prefix of a file name sorts after it ('/' > '.'),
  // and before one that goes on with a letter.
  for (const char* name : {"b/x", "b.txt", "b-c/y", "b.d/e/f", "b.d/e f", "bc", ".hidden/g", "Z/1", "sp ace",
                           "\xff\xfe.mp3", "caf\xc3\xa9.wav", "deep/1/2/3/4/5/file", "b/.x.wav.vlmtmp-1a2b"})
    Touch(t + "/" + name);
  fs::create_directories(t + "/empty");
  fs::create_symlink("b.txt", t + "/link.txt");
  fs::create_directory_symlink("b", t + "/linked-folder");
  fs::create_symlink("nowhere", t + "/broken");
  ASSERT_EQ(::mkfifo((t + "/fifo").c_str(), 0644), 0);
  for (const std::string& root : {t, t + "/", t + "//", t + "/.", t + "/b.d"}) {
    std::vector<std::string> files = Walk(root);
    EXPECT_EQ(files, SortedFullNames(root)) << root;
    EXPECT_FALSE(files.empty()) << root;
  }
  EXPECT_TRUE(Walk(t + "/empty").empty());
  EXPECT_TRUE(Walk(t + "/not-there").empty());
}

// What the walk holds is the listing of the folders on the way down, never
// the tree: at no point does it know of more files than the largest folder.
TEST(TreeWalk, HoldsTheFoldersOnTheWayDownNotTheTree) {
  vlmtest::TempDir dir;
  const size_t kArtists = 10, kAlbums = 5, kTracks = 20;
  for (size_t a = 0; a < kArtists; ++a)
    for (size_t b = 0; b < kAlbums; ++b)
      for (size_t t = 0; t < kTracks; ++t)
        Touch(dir.File("lib/a" + std::to_string(a) + "/b" + std::to_string(b) + "/t" + std::to_string(t)));
  tool::TreeWalk walk(dir.File("lib"));
  size_t given = 0, mostWaiting = 0;
  std::string file;
  while (walk.Next(&file)) {
    ++given;
    mostWaiting = std::max(mostWaiting, walk.Waiting());
  }
  EXPECT_EQ(given, kArtists * kAlbums * kTracks);
  EXPECT_LT(mostWaiting, kTracks);
}

// A list written into a pipe a few bytes at a time reads as the whole list
// splits.
TEST(NameList, ReadAsItArrivesLikeTheWholeList) {
  const std::vector<std::string> lists = {
      "a.wav\nb c.mp3\r\n\n",
      std::string("line\nbreak.wav\0x.ogg\0", 21),
      std::string("\0\0one\0", 6),
      "no newline at the end",
      "",
      "\n\n\r\n",
      std::string(5000, 'n') + "\n" + std::string(3, 'x'),
  };
  for (const std::string& list : lists) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread writer([&] {
      for (size_t at = 0; at < list.size(); at += 3)
        if (::write(fds[1], list.data() + at, std::min<size_t>(3, list.size() - at)) < 0) break;
      ::close(fds[1]);
    });
    tool::NameList names(fds[0], true);
    std::vector<std::string> read;
    std::string name;
    bool failed = true;
    while (names.Next(&name, &failed)) read.push_back(name);
    writer.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(read, tool::SplitFileList(list)) << list.substr(0, 40);
  }
}

// The first names of a NUL list are given while its writer is still writing.
TEST(NameList, GivesNamesBeforeTheListEnds) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "first\0second\0thi", 16), 16);
  int waits = 0;
  tool::NameList names(fds[0], true, [&](bool waiting) { waits += waiting; });
  std::string name;
  bool failed = false;
  ASSERT_TRUE(names.Next(&name, &failed));
  EXPECT_EQ(name, "first");
  ASSERT_TRUE(names.Next(&name, &failed));
  EXPECT_EQ(name, "second");
  EXPECT_EQ(waits, 0);
  ASSERT_EQ(::write(fds[1], "rd\0", 3), 3);
  ::close(fds[1]);
  ASSERT_TRUE(names.Next(&name, &failed));
  EXPECT_EQ(name, "third");
  EXPECT_FALSE(names.Next(&name, &failed));
}

struct FeedCase {
  const char* what;
  std::vector<std::string> args;  // "@" stands for the scratch folder
  std::string list;               // on standard input ("-" in args)
  bool recursive;
  std::vector<std::string> files;  // what the feed gives, "@" for the folder
  std::string error;               // what it stops with
};

TEST(FileFeed, ArgumentsListsAndFoldersInOrder) {
  vlmtest::TempDir dir;
  for (const char* name : {"f1", "f2", "f3", "d/x", "d/y"}) Touch(dir.File(name));
  const std::vector<FeedCase> cases = {
      {"arguments then the list", {"@/f1", "-", "@/f3"}, "@/f2\n@/d\n", true,
       {"@/f1", "@/f2", "@/d/x", "@/d/y", "@/f3"}, ""},
      {"a folder deep in a list without -r stops the feed there", {"-"}, "@/f1\n@/f2\n@/f3\n@/d\n@/f1\n", false,
       {"@/f1", "@/f2", "@/f3"}, "@/d is a directory (use -r to read the files below it)"},
      {"names that are not there are given as they are", {"@/gone", "@/f1"}, "", false, {"@/gone", "@/f1"}, ""},
  };
  auto expand = [&](std::string s) {
    for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, dir.path());
    return s;
  };
  for (const FeedCase& c : cases) {
    const std::string listFile = dir.File("list");
    vlmtest::WriteFile(listFile, expand(c.list));
    FILE* in = std::fopen(listFile.c_str(), "r");
    ASSERT_NE(in, nullptr);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(expand(a));
    tool::FileFeed feed(args, "", c.recursive, in);
    std::string error;
    ASSERT_TRUE(feed.Start(&error)) << c.what << ": " << error;
    EXPECT_TRUE(feed.several()) << c.what;
    std::vector<std::string> files;
    std::string file;
    while (feed.Next(&file)) files.push_back(file);
    std::vector<std::string> expected;
    for (const std::string& f : c.files) expected.push_back(expand(f));
    EXPECT_EQ(files, expected) << c.what;
    EXPECT_EQ(feed.error(), expand(c.error)) << c.what;
    EXPECT_EQ(feed.Known(), files.size()) << c.what;
    std::fclose(in);
  }
}

}  // namespace
