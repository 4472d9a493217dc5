/*
 * Creates metadata objects through the class factory and moves their tags and markers in and out
 * as plain C++ values that tests can compare. Tags and PutTags walk tables in the same order, so a
 * list read by one can be changed and handed to the other.
 */
#include "wmameta/wma_object_helpers.h"

#include <gtest/gtest.h>

#include "class_factory.h"

namespace asftest {

vlm::ComPtr<IWmaMetadata> NewWmaMetadata() {
  vlm::ComPtr<IWmaMetadata> m;
  IClassFactory* factory = vlm::asf::FactoryFor(CLSID_WmaMetadata);
  EXPECT_TRUE(factory);
  if (factory) {
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IWmaMetadata, m.outVoid()), S_OK);
  }
  return m;
}

std::vector<std::string> Tags(IWmaMetadata* m) {
  using Getter = HRESULT (IWmaMetadata::*)(BSTR*);
  // This order has to match kSetters and the indices that tests use; a swap in one table would put
  // values into the wrong tags.
  static const Getter kGetters[] = {
      &IWmaMetadata::get_Album,     &IWmaMetadata::get_Artist,   &IWmaMetadata::get_Comments,
      &IWmaMetadata::get_Copyright, &IWmaMetadata::get_Genre,    &IWmaMetadata::get_Title,
      &IWmaMetadata::get_Year,      &IWmaMetadata::get_URL,      &IWmaMetadata::get_Track,
      &IWmaMetadata::get_EncodedBy, &IWmaMetadata::get_Composer, &IWmaMetadata::get_OriginalArtist};
  std::vector<std::string> out;
  for (Getter g : kGetters) {
    BSTR s = nullptr;
    EXPECT_EQ((m->*g)(&s), S_OK);
    out.push_back(vlmtest::Take(s));
  }
  return out;
}

void PutTags(IWmaMetadata* m, const std::vector<std::string>& tags) {
  using Setter = HRESULT (IWmaMetadata::*)(BSTR);
  static const Setter kSetters[] = {
      &IWmaMetadata::put_Album,     &IWmaMetadata::put_Artist,   &IWmaMetadata::put_Comments,
      &IWmaMetadata::put_Copyright, &IWmaMetadata::put_Genre,    &IWmaMetadata::put_Title,
      &IWmaMetadata::put_Year,      &IWmaMetadata::put_URL,      &IWmaMetadata::put_Track,
      &IWmaMetadata::put_EncodedBy, &IWmaMetadata::put_Composer, &IWmaMetadata::put_OriginalArtist};
  // A fatal failure leaves only this function, so the calling test goes on with its tags unset.
  ASSERT_EQ(tags.size(), std::size(kSetters));
  for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ((m->*kSetters[i])(vlmtest::B(tags[i]).get()), S_OK);
}

std::vector<MarkerSeen> Markers(IWmaMetadata* m) {
  LONG count = -1;
  EXPECT_EQ(m->get_MarkerCount(&count), S_OK);
  std::vector<MarkerSeen> out;
  // Markers are selected by numbers starting at one. If the count cannot be read, it stays -1 and
  // the loop does not run.
  for (LONG i = 1; i <= count; ++i) {
    EXPECT_EQ(m->SelectMarker(i), S_OK);
    BSTR name = nullptr;
    LONG t = -1;
    m->get_MarkerName(&name);
    m->get_MarkerTime(&t);
    out.push_back({vlmtest::Take(name), t});
  }
  return out;
}

}  // namespace asftest
