/*
 * Checks the fixed genre table and the way internal failure numbers become statuses and COM error
 * records. Genres are read both through the object and directly by name or number. The error tests
 * share one piece of state, the thread's current error record, which TakeDescription reads and
 * thereby clears. Each report must therefore be followed by a take, or its text would be seen by a
 * later check.
 */
#include <gtest/gtest.h>

#include "state/errors.h"
#include "state/genres.h"
#include "support/test_support.h"

namespace {

// The spellings and the trailing space are part of the table and must not be tidied. Numbers
// outside it, such as -1 and 148, read as "Other", just like 12.
TEST(Genres, NamesAsStored) {
  auto o = vlmtest::NewObject();
  struct {
    SHORT number;
    const char* name;
  } cases[] = {{0, "Blues"},        {12, "Other"},          {147, "SynthPop"},  {148, "Other"},
               {-1, "Other"},       {32767, "Other"},       {99, "Acoustic "},  {140, "Contemporary C"},
               {67, "Psychadelic"}, {118, "Rhytmic Soul"},  {64, "Native US"},  {78, "Rock & Roll"}};
  for (const auto& c : cases) {
    BSTR s = nullptr;
    EXPECT_EQ(o->GenreToString(c.number, &s), S_OK);
    EXPECT_EQ(vlmtest::Take(s), c.name) << c.number;
  }
  SHORT reset = 0;
  o->get_infoGenre(&reset);
  EXPECT_STREQ(vlm::GenreName(reset), "Other");
}

// Case and trailing spaces count in the lookup: "Acoustic " is found at 99, but "Acoustic" gives
// -1, as does null.
TEST(Genres, LookupIsExact) {
  EXPECT_EQ(vlm::GenreIndexOf("SynthPop"), 147);
  EXPECT_EQ(vlm::GenreIndexOf("Acoustic "), 99);
  EXPECT_EQ(vlm::GenreIndexOf("Acoustic"), -1);
  EXPECT_EQ(vlm::GenreIndexOf("blues"), -1);
  EXPECT_EQ(vlm::GenreIndexOf(nullptr), -1);
}

std::u16string TakeDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK) return u"<none>";
  BSTR d = nullptr;
  info->GetDescription(&d);
  std::u16string r(vlm::BstrView(d));
  SysFreeString(d);
  info->Release();
  return r;
}

TEST(Errors, FailureNumbersMapToStatusesAndMessages) {
  struct {
    int failure;
    HRESULT status;
    const char16_t* message;
  } cases[] = {
      {-18, AUDIO_E_FILEACCESS, u"File Access error."},
      {-9, AUDIO_E_UNEXPECTED, u"Unexpected error."},
      {7, AUDIO_E_UNEXPECTED, u"Unexpected error."},
      {-10, AUDIO_E_BUSY, u"Busy error."},
      {-20, AUDIO_E_INVALIDPARAMETER, u"Invalid parameter(argument)."},
      {-22, AUDIO_E_NOTINSTALLED, u"Control(object) isn't installed."},
      {-24, AUDIO_E_STREAMCLOSED, u"The stream is closed or unavailable."},
      {-25, AUDIO_E_UNEXPECTED, u"Unexpected error."},
  };
  // Numbers without an entry of their own, such as 7 and -25, fall back to the unexpected error.
  for (const auto& c : cases) {
    EXPECT_EQ(vlm::ReportFailure(c.failure), c.status) << c.failure;
    EXPECT_EQ(TakeDescription(), c.message) << c.failure;
  }
  EXPECT_EQ(vlm::ReportFailure(0), S_OK);
  // Success sets no record, and the loop has already taken the last one, so nothing is left to
  // read.
  EXPECT_EQ(TakeDescription(), u"<none>");
}

TEST(Errors, AReportOfSuccessBecomesAnException) {
  EXPECT_EQ(vlm::ReportError(CLSID_Sonometa2, u"x", 0, nullptr, IID_ISonometa2, S_OK), DISP_E_EXCEPTION);
  TakeDescription();
}

}  // namespace
