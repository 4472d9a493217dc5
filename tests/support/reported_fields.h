// Everything GetAudioInformation leaves in a new object, for tests that
// check a reader's results through the component.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace vlmtest {

// Gathers in one plain struct what a new component object returns after a single
// GetAudioInformation call, so that a test can compare fields directly. ReadThroughObject makes
// the object, reads the path, then copies the numbers with typed getters and the strings through a
// table of getter pointers. The initial values here remain wherever a getter writes nothing.
struct Reported {
  SHORT type = -1;
  LONG frequency = 0, bitrate = 0, duration = 0, size = 0, samples = 0, channels = 0, bitsPerSample = 0,
       formatTag = 0, year = 0;
  SHORT genre = 0, track = 0;
  std::string formatString, title, artist, album, comments, copyright, composer, url, encodedBy, genreS,
      originalArtist;
};

inline Reported ReadThroughObject(const std::string& path) {
  Reported r;
  auto o = NewObject();
  // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed read
  // the getters still run.
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->get_Type(&r.type);
  o->get_Frequency(&r.frequency);
  o->get_Bitrate(&r.bitrate);
  o->get_Duration(&r.duration);
  o->get_Size(&r.size);
  o->get_Samples(&r.samples);
  o->get_Channels(&r.channels);
  o->get_BitsPerSample(&r.bitsPerSample);
  o->get_FormatTag(&r.formatTag);
  o->get_infoYear(&r.year);
  o->get_infoGenre(&r.genre);
  o->get_infoTrack(&r.track);
  struct Text {
    HRESULT (ISonometa2::*get)(BSTR*);
    std::string* into;
  };
  const Text texts[] = {
      {&ISonometa2::get_FormatString, &r.formatString}, {&ISonometa2::get_infoTitle, &r.title},
      {&ISonometa2::get_infoArtist, &r.artist},         {&ISonometa2::get_infoAlbum, &r.album},
      {&ISonometa2::get_infoComments, &r.comments},     {&ISonometa2::get_infoCopyright, &r.copyright},
      {&ISonometa2::get_infoComposer, &r.composer},     {&ISonometa2::get_infoURL, &r.url},
      {&ISonometa2::get_infoEncodedBy, &r.encodedBy},   {&ISonometa2::get_infoGenreS, &r.genreS},
      {&ISonometa2::get_infoOriginalArtist, &r.originalArtist},
  };
  for (const Text& t : texts) {
    // Reset for each getter, so one that sets nothing gives "<null>" through Take, distinct from
    // an empty string. Take also frees the BSTR.
    BSTR s = nullptr;
    (o.get()->*t.get)(&s);
    *t.into = Take(s);
  }
  return r;
}

}  // namespace vlmtest
