/*
 * Describes the component's COM type library in static tables and publishes it while the module is
 * loaded. The tables nest by pointer: parameter arrays feed the member tables, these feed the
 * interface table, and the library description gathers interfaces, class and enumeration. The
 * enumeration is built at run time from the format table, so the statics leading from it to the
 * published library must stay defined in that order. A member's place in its table gives its
 * vtable slot and its number is its dispatch id, so both must agree with the interface
 * declarations.
 */
#include "server/type_library.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "object/format_table.h"
#include "vlmsonometa2/sonometa2.h"

namespace vlm::server {
namespace {

constexpr uint16_t kIn = PARAMFLAG_FIN;
// COM wants a return value to be an out parameter as well, and the last of its list; the parameter
// tables below keep to that.
constexpr uint16_t kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
constexpr uint16_t kOptional = PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT;

constexpr ParamDescription kFileName[] = {{u"fileName", VT_BSTR, kIn, 0, nullptr}};
constexpr ParamDescription kFileQuery[] = {{u"fileName", VT_BSTR, kIn, 0, nullptr},
                                           {u"Result", VT_BOOL, kRetval, 0, nullptr}};
// IsInfoSupported's file name carries no direction attribute; it is passed in.
constexpr ParamDescription kInfoQuery[] = {{u"fileName", VT_BSTR, PARAMFLAG_NONE, 0, nullptr},
                                           {u"Result", VT_BOOL, kRetval, 0, nullptr}};
constexpr ParamDescription kGenreToString[] = {{u"nGenre", VT_I2, kIn, 0, nullptr},
                                               {u"sGenre", VT_BSTR, kRetval, 0, nullptr}};
// The optional parameters follow the three required ones, as automation demands. Late-bound
// callers pass arguments by position, so reordering entries would silently swap values such as
// Note and Text, which share a type.
constexpr ParamDescription kInsertCue[] = {
    {u"Position", VT_I4, kIn, 0, nullptr},      {u"Length", VT_I4, kIn, 0, nullptr},
    {u"Label", VT_BSTR, kIn, 0, nullptr},       {u"Note", VT_BSTR, kOptional, 0, u""},
    {u"Text", VT_BSTR, kOptional, 0, u""},      {u"Language", VT_I2, kOptional, 0, nullptr},
    {u"Country", VT_I2, kOptional, 0, nullptr}, {u"Dialect", VT_I2, kOptional, 0, nullptr},
    {u"CodePage", VT_I2, kOptional, 0, nullptr},
};

// A getter's one parameter is its out return value; a put's one is nameless.
constexpr ParamDescription kGetI2[] = {{u"pVal", VT_I2, kRetval, 0, nullptr}};
constexpr ParamDescription kGetI4[] = {{u"pVal", VT_I4, kRetval, 0, nullptr}};
constexpr ParamDescription kGetI8[] = {{u"pVal", VT_I8, kRetval, 0, nullptr}};
constexpr ParamDescription kGetR8[] = {{u"pVal", VT_R8, kRetval, 0, nullptr}};
constexpr ParamDescription kGetVariant[] = {{u"pVal", VT_VARIANT, kRetval, 0, nullptr}};
constexpr ParamDescription kGetBool[] = {{u"pVal", VT_BOOL, kRetval, 0, nullptr}};
constexpr ParamDescription kGetBstr[] = {{u"pVal", VT_BSTR, kRetval, 0, nullptr}};
constexpr ParamDescription kPutI2[] = {{u"", VT_I2, kIn, 0, nullptr}};
constexpr ParamDescription kPutI4[] = {{u"", VT_I4, kIn, 0, nullptr}};
constexpr ParamDescription kPutBool[] = {{u"", VT_BOOL, kIn, 0, nullptr}};
constexpr ParamDescription kPutBstr[] = {{u"", VT_BSTR, kIn, 0, nullptr}};
constexpr ParamDescription kPutVariant[] = {{u"", VT_VARIANT, kIn, 0, nullptr}};

constexpr ParamDescription kTagKey[] = {{u"key", VT_BSTR, kIn, 0, nullptr}};
constexpr ParamDescription kGetTagValues[] = {{u"key", VT_BSTR, kIn, 0, nullptr},
                                              {u"values", VT_VARIANT, kRetval, 0, nullptr}};
constexpr ParamDescription kSetTagValues[] = {{u"key", VT_BSTR, kIn, 0, nullptr},
                                              {u"values", VT_VARIANT, kIn, 0, nullptr}};
constexpr ParamDescription kAddPicture[] = {
    {u"pictureType", VT_I4, kIn, 0, nullptr},
    {u"mime", VT_BSTR, kIn, 0, nullptr},
    {u"description", VT_BSTR, kIn, 0, nullptr},
    {u"data", VT_VARIANT, kIn, 0, nullptr},
};

// The parameter count comes from std::size, so params must be a real array, not a pointer. A
// method without parameters therefore cannot use this macro: DeleteCue and DeletePicture are
// spelled out with a null list and count 0.
#define VLM_METHOD(name, id, params) \
  {u"" #name, id, INVOKE_FUNC, params, (uint16_t)std::size(params), u"method " #name}
// Pastes the type onto kGet, so VLM_GET(Bitrate, 21, I4) takes its parameter from kGetI4. The
// count is fixed at 1, so every kGet array must hold exactly one entry.
#define VLM_GET(name, id, type) {u"" #name, id, INVOKE_PROPERTYGET, kGet##type, 1, u"property " #name}
// Works as VLM_GET does, but with the kPut arrays. There is none for I8 or R8, so a writable
// property of those types does not compile until one is added.
#define VLM_PUT(name, id, type) {u"" #name, id, INVOKE_PROPERTYPUT, kPut##type, 1, u"property " #name}
// Gives two entries, and so two slots, under one dispatch id; the invoke kind tells them apart.
// The getter comes first, and the interface must declare the pair in the same order.
#define VLM_PROPERTY(name, id, type) VLM_GET(name, id, type), VLM_PUT(name, id, type)

// In the slot order of ISonometa2 after the seven of IDispatch.
constexpr MemberDescription kMembers2[] = {
    VLM_METHOD(GetAudioInformation, 1, kFileName),
    VLM_METHOD(SetAudioInformation, 2, kFileName),
    VLM_METHOD(IsWAVFile, 3, kFileQuery),
    VLM_METHOD(IsMP3File, 4, kFileQuery),
    VLM_METHOD(IsMP2File, 5, kFileQuery),
    VLM_METHOD(IsMPCFile, 6, kFileQuery),
    VLM_METHOD(IsAVIFile, 7, kFileQuery),
    VLM_METHOD(IsWMAFile, 8, kFileQuery),
    VLM_METHOD(IsOggVorbisFile, 9, kFileQuery),
    VLM_METHOD(IsAudioFile, 10, kFileQuery),
    VLM_METHOD(IsInfoSupported, 11, kInfoQuery),
    VLM_METHOD(GenreToString, 12, kGenreToString),
    VLM_GET(Frequency, 20, I4),
    VLM_GET(Bitrate, 21, I4),
    VLM_GET(Duration, 22, I4),
    VLM_GET(Size, 23, I4),
    VLM_GET(Samples, 24, I4),
    VLM_GET(Channels, 25, I4),
    VLM_GET(BitsPerSample, 26, I4),
    VLM_GET(FormatTag, 27, I4),
    VLM_GET(FormatString, 28, Bstr),
    VLM_GET(Type, 29, I2),
    VLM_PROPERTY(mp3TagInfoVersion, 30, I2),
    VLM_PROPERTY(WmaFormatEnabled, 31, Bool),
    VLM_PROPERTY(mp3FastAnalysis, 32, Bool),
    VLM_PROPERTY(infoAlbum, 41, Bstr),
    VLM_PROPERTY(infoArtist, 42, Bstr),
    VLM_PROPERTY(infoComments, 43, Bstr),
    VLM_PROPERTY(infoCopyright, 44, Bstr),
    VLM_PROPERTY(infoGenre, 45, I2),
    VLM_PROPERTY(infoTitle, 46, Bstr),
    VLM_PROPERTY(infoYear, 47, I4),
    VLM_PROPERTY(infoURL, 48, Bstr),
    VLM_PROPERTY(infoTrack, 49, I2),
    VLM_PROPERTY(infoEncodedBy, 50, Bstr),
    VLM_PROPERTY(infoComposer, 51, Bstr),
    VLM_PROPERTY(infoGenreS, 52, Bstr),
    VLM_PROPERTY(infoOriginalArtist, 53, Bstr),
    VLM_METHOD(InsertCue, 70, kInsertCue),
    {u"DeleteCue", 71, INVOKE_FUNC, nullptr, 0, u"method DeleteCue"},
    VLM_GET(cueCount, 72, I4),
    VLM_PROPERTY(cueNum, 73, I4),
    VLM_PROPERTY(cuePosition, 74, I4),
    VLM_PROPERTY(cueLength, 75, I4),
    VLM_PROPERTY(cueLabel, 76, Bstr),
    VLM_PROPERTY(cueNote, 77, Bstr),
    VLM_PROPERTY(cueText, 78, Bstr),
    VLM_PROPERTY(cueLanguage, 79, I2),
    VLM_PROPERTY(cueCountry, 80, I2),
    VLM_PROPERTY(cueDialect, 81, I2),
    VLM_PROPERTY(cueCodePage, 82, I2),
};

// What ISonometa3 adds, in its slot order after those of ISonometa2.
constexpr MemberDescription kMembersAdded3[] = {
    VLM_GET(TagKeys, 100, Variant),
    VLM_METHOD(GetTagValues, 101, kGetTagValues),
    VLM_METHOD(SetTagValues, 102, kSetTagValues),
    VLM_METHOD(RemoveTag, 103, kTagKey),
    VLM_GET(pictureCount, 110, I4),
    VLM_PROPERTY(pictureNum, 111, I4),
    VLM_PROPERTY(pictureType, 112, I4),
    VLM_PROPERTY(pictureMime, 113, Bstr),
    VLM_PROPERTY(pictureDescription, 114, Bstr),
    VLM_PROPERTY(pictureWidth, 115, I4),
    VLM_PROPERTY(pictureHeight, 116, I4),
    VLM_GET(pictureSize, 117, I8),
    VLM_PROPERTY(pictureData, 118, Variant),
    VLM_METHOD(AddPicture, 119, kAddPicture),
    {u"DeletePicture", 120, INVOKE_FUNC, nullptr, 0, u"method DeletePicture"},
    VLM_GET(Size64, 130, I8),
    VLM_GET(Samples64, 131, I8),
    VLM_GET(Duration64, 132, R8),
};

#undef VLM_PROPERTY
#undef VLM_PUT
#undef VLM_GET
#undef VLM_METHOD

// Slots count from 0, so the first entry of a member table has slot 7: GetAudioInformation is 7,
// SetAudioInformation 8.
constexpr uint16_t kDispatchSlots = 7;  // IUnknown's three, IDispatch's four

// ISonometa3's members: every one of ISonometa2 in its slot, then its own.
template <size_t N, size_t M>
constexpr std::array<MemberDescription, N + M> Joined(const MemberDescription (&first)[N],
                                                      const MemberDescription (&then)[M]) {
  // The braces initialize every element, which a constexpr function needed before C++20.
  std::array<MemberDescription, N + M> all{};
  for (size_t i = 0; i < N; ++i) all[i] = first[i];
  // The added members start at index N. With the 77 entries of kMembers2, TagKeys lands at index
  // 77 and so in slot 84.
  for (size_t i = 0; i < M; ++i) all[N + i] = then[i];
  return all;
}
// Has static storage and is a constant, so kInterfaces can keep the pointer from data() in its own
// constant initializer.
constexpr auto kMembers3 = Joined(kMembers2, kMembersAdded3);

// Each interface lists its members in full. ISonometa3 repeats those of ISonometa2 with the same
// ids and slots, so both start from the same slot and a new member of ISonometa3 belongs at the
// end of kMembersAdded3.
constexpr InterfaceDescription kInterfaces[] = {
    {u"ISonometa2", IID_ISonometa2, u"ISonometa2 Interface", TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION,
     kDispatchSlots, kMembers2, (uint16_t)std::size(kMembers2)},
    {u"ISonometa3", IID_ISonometa3, u"ISonometa3 Interface: every tag and picture", TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION,
     kDispatchSlots, kMembers3.data(), (uint16_t)kMembers3.size()},
};

// The class's default interface is the newest; it answers ISonometa2 too.
constexpr ClassDescription kClasses[] = {
    {u"Sonometa2", CLSID_Sonometa2, u"Sonometa2 Class", TYPEFLAG_FCANCREATE, 1},
};

// The values of Type: TYPE_NONE, then the code of every row of the format
// table in the order of the codes, named and described as the row has them.
// Types 7 and 8 came with the second release; a host written for the first
// never meets them unless it names such files.
class TypeCodes {
 public:
  // Runs while the module's statics are initialized, so AllFormats() must already work at that
  // point.
  TypeCodes() {
    // Sorts a copy of the row pointers, which leaves the order of the shared format table alone.
    std::vector<const FormatDescriptor*> formats(AllFormats().begin(), AllFormats().end());
    std::sort(formats.begin(), formats.end(),
              [](const FormatDescriptor* a, const FormatDescriptor* b) { return a->type < b->type; });
    // Goes in ahead of the sorted rows, so it stays first whatever codes they have. Its texts are
    // literals and need no Keep.
    constants_.push_back({u"TYPE_NONE", TYPE_NONE, u"no type known"});
    for (const FormatDescriptor* f : formats) constants_.push_back({Keep(f->typeName), f->type, Keep(f->name)});
  }
  // A copy's constants_ would still point into the texts_ of the original and dangle once that is
  // gone.
  TypeCodes(const TypeCodes&) = delete;
  TypeCodes& operator=(const TypeCodes&) = delete;

  // Hands out a pointer into constants_, not a copy: the result holds only while this object lives
  // and constants_ does not grow.
  EnumDescription Enumeration() const {
    return {u"AudioFileType", u"the values of Type", constants_.data(), (uint16_t)constants_.size()};
  }

 private:
  // The rows' names are ASCII; the type library's are UTF-16, kept here for
  // as long as the module is loaded (a deque does not move what it holds).
  const char16_t* Keep(const char* ascii) {
    // Widens byte by byte, so 'M' (0x4D) becomes 0x004D. This is right for ASCII alone; a UTF-8
    // sequence would turn into one wrong character per byte.
    return texts_.emplace_back(ascii, ascii + std::strlen(ascii)).c_str();
  }

  // A short string may keep its characters inside the string object itself, so a vector that
  // relocated its elements would invalidate the pointers already stored in constants_.
  std::deque<std::u16string> texts_;
  std::vector<ConstantDescription> constants_;
};

// Must precede kEnums, which reads it during initialization: statics of one source file are
// initialized in the order of their definitions.
const TypeCodes kTypeCodes;

const EnumDescription kEnums[] = {kTypeCodes.Enumeration()};

}  // namespace

// Refers to the tables by address, so they must outlive it. Statics are destroyed in reverse
// order, so kPublished, defined last, goes before the description and the enumeration's texts do.
const TypeLibraryDescription kSonometa2Library = {
    u"VlmSONOMETA2Lib", LIBID_VlmSONOMETA2Lib, VLMSONOMETA2_LIB_MAJOR, VLMSONOMETA2_LIB_MINOR, LOCALE_NEUTRAL,
    SYS_WIN32, u"VlmSonometa2 2.1 Type Library", kInterfaces, (uint16_t)std::size(kInterfaces), kClasses,
    (uint16_t)std::size(kClasses), kEnums, (uint16_t)std::size(kEnums)};

// The library is the module's resource: known to the platform from load to unload.
static const PublishedTypeLibrary kPublished(kSonometa2Library);

}  // namespace vlm::server
