// The tag fields of a file carrying Vorbis comments (Ogg, FLAC, Opus) as
// mutagen reads them: the first value of each key, the year and track as
// their leading numbers.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/peer_tools.h"
#include "support/reported_fields.h"

namespace vlmtest {

inline void ExpectTagsAsMutagenReads(const Reported& r, const std::string& path) {
  SCOPED_TRACE(path);
  auto tags = MutagenTags(path);
  auto first = [&](const std::string& key) {
    std::string v = tags[key];
    return v.substr(0, v.find('\n'));
  };
  EXPECT_EQ(r.title, first("title"));
  EXPECT_EQ(r.artist, first("artist"));
  EXPECT_EQ(r.album, first("album"));
  EXPECT_EQ(r.genreS, first("genre"));
  EXPECT_EQ(r.comments, first("comment"));
  EXPECT_EQ(r.year, tags.count("date") ? std::atol(first("date").c_str()) : 0);
  EXPECT_EQ(r.track, tags.count("tracknumber") ? std::atoi(first("tracknumber").c_str()) : 0);
}

}  // namespace vlmtest
