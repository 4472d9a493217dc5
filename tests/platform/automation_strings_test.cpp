/*
 * Checks the basic automation types: counted strings, the text form of GUIDs, and error records.
 * The string tests follow ownership, from plain allocation and freeing to the shared empty string
 * that outlives every free. The error test passes a record through SetErrorInfo and GetErrorInfo,
 * where reading also removes it.
 */
#include <gtest/gtest.h>

#include "vlm/bstr.h"
#include "vlm/errorinfo.h"
#include "vlm/guid.h"

TEST(AutomationStrings, LengthPrefixAndTerminator) {
  // The length counts the embedded null, so it is 5 characters or 10 bytes of UTF-16. The
  // terminator at index 5 lies outside that length.
  BSTR s = SysAllocStringLen(u"ab\0cd", 5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 5u);
  EXPECT_EQ(SysStringByteLen(s), 10u);
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[5], 0);
  SysFreeString(s);

  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);

  // Null is a valid, empty value everywhere.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(AutomationStrings, AllocLenWithoutTextIsZeroFilled) {
  BSTR s = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(s[0] | s[1] | s[2], 0);
  SysFreeString(s);
}

TEST(AutomationStrings, SharedEmptyStringIsNeverFreedAndReleasesACopy) {
  vlm::Bstr a = vlm::Bstr::SharedEmpty(), b = vlm::Bstr::SharedEmpty();
  EXPECT_EQ(a.get(), b.get());
  ASSERT_NE(a.get(), nullptr);
  EXPECT_EQ(SysStringLen(a.get()), 0u);
  EXPECT_EQ(a.get()[0], 0);
  SysFreeString(a.get());  // left alone
  // Assigning drops a's old value, the string that b still shares, so b must remain readable
  // afterwards.
  a = vlm::Bstr(std::u16string_view(u"x"));
  EXPECT_EQ(SysStringLen(b.get()), 0u);
  // What a caller takes is its own, to free as any other string.
  BSTR own = b.release();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, vlm::SharedEmptyBstr());
  EXPECT_EQ(SysStringLen(own), 0u);
  SysFreeString(own);
}

TEST(Guids, TextFormRoundTrip) {
  // The fourth group of the text takes the first two bytes of the array and the last group the
  // other six. Output is in upper case, while parsing takes either case.
  GUID g = {0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
  std::string text = vlm::GuidToString(g);
  EXPECT_EQ(text, "{0123ABCD-4567-89EF-FEDC-BA9876543210}");
  GUID back{};
  ASSERT_TRUE(vlm::GuidFromString("{0123abcd-4567-89ef-fedc-ba9876543210}", &back));
  EXPECT_EQ(back, g);
  // In turn: nothing at all, no braces, a digit too few, a character that is not hexadecimal, and
  // a wrong separator.
  for (const char* bad : {"", "0123ABCD-4567-89EF-FEDC-BA9876543210", "{0123ABCD-4567-89EF-FEDC-BA987654321}",
                          "{0123ABCD-4567-89EF-FEDC-BA987654321G}", "{0123ABCD+4567-89EF-FEDC-BA9876543210}"})
    EXPECT_FALSE(vlm::GuidFromString(bad, &back)) << bad;
}

TEST(ErrorRecords, ReadingTakesTheRecord) {
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(u"Broken.");
  create->SetSource(u"Src");
  IErrorInfo* info = nullptr;
  ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  ASSERT_EQ(SetErrorInfo(0, info), S_OK);
  // Both of the test's references are released before the read, so only the one held by
  // SetErrorInfo keeps the record alive.
  info->Release();
  create->Release();

  IErrorInfo* got = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  BSTR d = nullptr, s = nullptr, h = nullptr;
  got->GetDescription(&d);
  got->GetSource(&s);
  got->GetHelpFile(&h);
  EXPECT_EQ(vlm::BstrView(d), u"Broken.");
  EXPECT_EQ(vlm::BstrView(s), u"Src");
  // No help file was set, so the getter gives a null string, which needs no freeing.
  EXPECT_EQ(h, nullptr);
  SysFreeString(d);
  SysFreeString(s);
  got->Release();

  // Taken: a second read finds nothing.
  EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
  EXPECT_EQ(got, nullptr);
}
