// The ISonometa2 automation interface and its successor ISonometa3, the
// identities of the component, and its status codes. Hosts include this
// header and link the platform library.
#pragma once
#include "vlm/errorinfo.h"
#include "vlm/safearray.h"
#include "vlm/variant.h"

// {73609D1E-627A-4BDD-9D7C-6581A3A131BC}
inline constexpr CLSID CLSID_Sonometa2 = {0x73609D1E, 0x627A, 0x4BDD, {0x9D, 0x7C, 0x65, 0x81, 0xA3, 0xA1, 0x31, 0xBC}};
// {FFDC59E0-083B-4374-A15E-12AB88258639}
inline constexpr IID IID_ISonometa2 = {0xFFDC59E0, 0x083B, 0x4374, {0xA1, 0x5E, 0x12, 0xAB, 0x88, 0x25, 0x86, 0x39}};
// {1C648F47-F7CC-4BEA-97A0-4749AE31F0EA}
inline constexpr IID IID_ISonometa3 = {0x1C648F47, 0xF7CC, 0x4BEA, {0x97, 0xA0, 0x47, 0x49, 0xAE, 0x31, 0xF0, 0xEA}};
// {81270EC6-9D99-4147-8AE9-486693EA5276}
inline constexpr GUID LIBID_VlmSONOMETA2Lib = {0x81270EC6, 0x9D99, 0x4147, {0x8A, 0xE9, 0x48, 0x66, 0x93, 0xEA, 0x52, 0x76}};
// The type library's version, as it is registered: 2.1 adds ISonometa3 to
// 2.0 (a host that asks for 2.0 is given 2.1).
constexpr WORD VLMSONOMETA2_LIB_MAJOR = 2;
constexpr WORD VLMSONOMETA2_LIB_MINOR = 1;

#define VLMSONOMETA2_PROGID u"VlmSonometa2.Sonometa2.2"
#define VLMSONOMETA2_PROGID_INDEPENDENT u"VlmSonometa2.Sonometa2"

// Type codes, as Type reports them.
enum : SHORT {
  TYPE_NONE = 0,
  TYPE_WAV = 1,
  TYPE_MPEG = 2,
  TYPE_OGG = 3,
  TYPE_MPC = 4,
  TYPE_AVI = 5,
  TYPE_WMA = 6,
  TYPE_FLAC = 7,
  TYPE_OPUS = 8,
  TYPE_MP4 = 9,
  TYPE_AIFF = 10,
};

// The component's own status codes: 0x80040300 plus the index of the message.
constexpr HRESULT AUDIO_E_UNEXPECTED = (HRESULT)0x80040300;
// The top bit marks failure, 4 is the interface facility and the low 16 bits hold 0x0300 plus the
// index: 0x8004030B gives 0x0B, message 11. The literal is above the signed 32-bit maximum, hence
// the cast. The WMA codes share the facility but start at 0x0200 and 0x1000, so the two sets do
// not meet.
constexpr HRESULT AUDIO_E_BUSY = (HRESULT)0x80040301;
constexpr HRESULT AUDIO_E_OUTOFMEMORY = (HRESULT)0x80040302;
constexpr HRESULT AUDIO_E_FORMATFILE = (HRESULT)0x80040303;
constexpr HRESULT AUDIO_E_FORMATNOTSUPPORTED = (HRESULT)0x80040304;
constexpr HRESULT AUDIO_E_OUTPUTDRIVER = (HRESULT)0x80040305;
constexpr HRESULT AUDIO_E_INPUTDRIVER = (HRESULT)0x80040306;
constexpr HRESULT AUDIO_E_MIXERDRIVER = (HRESULT)0x80040307;
constexpr HRESULT AUDIO_E_ACMDRIVER = (HRESULT)0x80040308;
constexpr HRESULT AUDIO_E_FILEACCESS = (HRESULT)0x80040309;
constexpr HRESULT AUDIO_E_INVALIDOPERATION = (HRESULT)0x8004030A;
constexpr HRESULT AUDIO_E_INVALIDPARAMETER = (HRESULT)0x8004030B;
constexpr HRESULT AUDIO_E_ASPIDRIVER = (HRESULT)0x8004030C;
constexpr HRESULT AUDIO_E_NOTINSTALLED = (HRESULT)0x8004030D;
constexpr HRESULT AUDIO_E_INDEXRANGE = (HRESULT)0x8004030E;
constexpr HRESULT AUDIO_E_STREAMCLOSED = (HRESULT)0x8004030F;

// Slot order after the seven of IDispatch is the contract with hosts.
struct ISonometa2 : IDispatch {
  // IDispatch fills slots 0 to 6, so this is slot 7. A method added, removed or moved here shifts
  // each one after it, and a host built against the old order would then call the wrong function.
  virtual HRESULT GetAudioInformation(BSTR fileName) = 0;
  virtual HRESULT SetAudioInformation(BSTR fileName) = 0;
  // The answer goes to result, while the HRESULT tells how the call itself went. VARIANT_TRUE is
  // -1, so compare with VARIANT_FALSE and not with 1.
  virtual HRESULT IsWAVFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsMP3File(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsMP2File(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsMPCFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsAVIFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsWMAFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsOggVorbisFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsAudioFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsInfoSupported(BSTR fileName, VARIANT_BOOL* result) = 0;
  // By COM's rule a returned BSTR belongs to the caller, who frees it with SysFreeString; this
  // holds for the BSTR getters below too.
  virtual HRESULT GenreToString(SHORT nGenre, BSTR* sGenre) = 0;
  virtual HRESULT get_Frequency(LONG* pVal) = 0;
  virtual HRESULT get_Bitrate(LONG* pVal) = 0;
  virtual HRESULT get_Duration(LONG* pVal) = 0;
  // LONG is signed and 32 bits wide, so the most this slot can carry is 2,147,483,647.
  virtual HRESULT get_Size(LONG* pVal) = 0;
  virtual HRESULT get_Samples(LONG* pVal) = 0;
  virtual HRESULT get_Channels(LONG* pVal) = 0;
  virtual HRESULT get_BitsPerSample(LONG* pVal) = 0;
  virtual HRESULT get_FormatTag(LONG* pVal) = 0;
  virtual HRESULT get_FormatString(BSTR* pVal) = 0;
  virtual HRESULT get_Type(SHORT* pVal) = 0;
  virtual HRESULT get_mp3TagInfoVersion(SHORT* pVal) = 0;
  virtual HRESULT put_mp3TagInfoVersion(SHORT newVal) = 0;
  virtual HRESULT get_WmaFormatEnabled(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_WmaFormatEnabled(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_mp3FastAnalysis(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_mp3FastAnalysis(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_infoAlbum(BSTR* pVal) = 0;
  // By COM's rule the string passed in stays the caller's; an implementation that keeps it needs
  // its own copy.
  virtual HRESULT put_infoAlbum(BSTR newVal) = 0;
  virtual HRESULT get_infoArtist(BSTR* pVal) = 0;
  virtual HRESULT put_infoArtist(BSTR newVal) = 0;
  virtual HRESULT get_infoComments(BSTR* pVal) = 0;
  virtual HRESULT put_infoComments(BSTR newVal) = 0;
  virtual HRESULT get_infoCopyright(BSTR* pVal) = 0;
  virtual HRESULT put_infoCopyright(BSTR newVal) = 0;
  // The genre is a number here, the type that GenreToString takes; infoGenreS further down carries
  // text and has slots of its own.
  virtual HRESULT get_infoGenre(SHORT* pVal) = 0;
  virtual HRESULT put_infoGenre(SHORT newVal) = 0;
  virtual HRESULT get_infoTitle(BSTR* pVal) = 0;
  virtual HRESULT put_infoTitle(BSTR newVal) = 0;
  // A number here but a BSTR in IWmaMetadata, as is the track, so values passed between the two
  // interfaces need converting.
  virtual HRESULT get_infoYear(LONG* pVal) = 0;
  virtual HRESULT put_infoYear(LONG newVal) = 0;
  virtual HRESULT get_infoURL(BSTR* pVal) = 0;
  virtual HRESULT put_infoURL(BSTR newVal) = 0;
  virtual HRESULT get_infoTrack(SHORT* pVal) = 0;
  virtual HRESULT put_infoTrack(SHORT newVal) = 0;
  virtual HRESULT get_infoEncodedBy(BSTR* pVal) = 0;
  virtual HRESULT put_infoEncodedBy(BSTR newVal) = 0;
  virtual HRESULT get_infoComposer(BSTR* pVal) = 0;
  virtual HRESULT put_infoComposer(BSTR newVal) = 0;
  virtual HRESULT get_infoGenreS(BSTR* pVal) = 0;
  virtual HRESULT put_infoGenreS(BSTR newVal) = 0;
  virtual HRESULT get_infoOriginalArtist(BSTR* pVal) = 0;
  virtual HRESULT put_infoOriginalArtist(BSTR newVal) = 0;
  virtual HRESULT InsertCue(LONG Position, LONG Length, BSTR Label, BSTR Note, BSTR Text, SHORT Language,
                            SHORT Country, SHORT Dialect, SHORT CodePage) = 0;
  // This call and the properties from cuePosition on take no cue argument, so which cue they mean
  // is state of the object. Callers that share one object must not interleave their cue calls.
  virtual HRESULT DeleteCue() = 0;
  virtual HRESULT get_cueCount(LONG* pVal) = 0;
  virtual HRESULT get_cueNum(LONG* pVal) = 0;
  virtual HRESULT put_cueNum(LONG newVal) = 0;
  virtual HRESULT get_cuePosition(LONG* pVal) = 0;
  virtual HRESULT put_cuePosition(LONG newVal) = 0;
  virtual HRESULT get_cueLength(LONG* pVal) = 0;
  virtual HRESULT put_cueLength(LONG newVal) = 0;
  virtual HRESULT get_cueLabel(BSTR* pVal) = 0;
  virtual HRESULT put_cueLabel(BSTR newVal) = 0;
  virtual HRESULT get_cueNote(BSTR* pVal) = 0;
  virtual HRESULT put_cueNote(BSTR newVal) = 0;
  virtual HRESULT get_cueText(BSTR* pVal) = 0;
  virtual HRESULT put_cueText(BSTR newVal) = 0;
  virtual HRESULT get_cueLanguage(SHORT* pVal) = 0;
  virtual HRESULT put_cueLanguage(SHORT newVal) = 0;
  virtual HRESULT get_cueCountry(SHORT* pVal) = 0;
  virtual HRESULT put_cueCountry(SHORT newVal) = 0;
  virtual HRESULT get_cueDialect(SHORT* pVal) = 0;
  virtual HRESULT put_cueDialect(SHORT newVal) = 0;
  virtual HRESULT get_cueCodePage(SHORT* pVal) = 0;
  // Slot 83, the last: 77 methods follow the seven of IDispatch. Additions go after this one.
  virtual HRESULT put_cueCodePage(SHORT newVal) = 0;
};

// Every tag and picture of a file, and its sizes past 32 bits. Each slot of
// ISonometa2 stays where it was; these follow them. Changes take effect on
// SetAudioInformation, with the thirteen fields; a read, and ResetInformation
// inside it, clear them.
struct ISonometa3 : ISonometa2 {
  // The keys that have values after the read (TITLE, ALBUMARTIST, ...), as
  // a VT_ARRAY | VT_BSTR variant in byte order.
  virtual HRESULT get_TagKeys(VARIANT* keys) = 0;
  // One key's values (VT_ARRAY | VT_BSTR; no elements when it is absent).
  // Keys are matched without regard to the case of ASCII letters.
  virtual HRESULT GetTagValues(BSTR key, VARIANT* values) = 0;
  // A string or an array of strings (or of variants holding strings); an
  // empty string, an empty array, VT_EMPTY or VT_NULL removes the key.
  virtual HRESULT SetTagValues(BSTR key, VARIANT* values) = 0;
  virtual HRESULT RemoveTag(BSTR key) = 0;
  // The pictures, addressed as the cues are: pictureNum (from 1) chooses
  // the one the picture properties speak of; AUDIO_E_INDEXRANGE when it
  // names none. pictureType takes the ID3v2 picture types (3 front cover).
  virtual HRESULT get_pictureCount(LONG* pVal) = 0;
  virtual HRESULT get_pictureNum(LONG* pVal) = 0;
  virtual HRESULT put_pictureNum(LONG newVal) = 0;
  virtual HRESULT get_pictureType(LONG* pVal) = 0;
  virtual HRESULT put_pictureType(LONG newVal) = 0;
  virtual HRESULT get_pictureMime(BSTR* pVal) = 0;
  virtual HRESULT put_pictureMime(BSTR newVal) = 0;
  virtual HRESULT get_pictureDescription(BSTR* pVal) = 0;
  virtual HRESULT put_pictureDescription(BSTR newVal) = 0;
  // 0 where the format does not store them.
  virtual HRESULT get_pictureWidth(LONG* pVal) = 0;
  virtual HRESULT put_pictureWidth(LONG newVal) = 0;
  virtual HRESULT get_pictureHeight(LONG* pVal) = 0;
  virtual HRESULT put_pictureHeight(LONG newVal) = 0;
  // Bytes of data, known without loading them.
  virtual HRESULT get_pictureSize(LONGLONG* pVal) = 0;
  // The data as VT_ARRAY | VT_UI1, loaded now; a picture of more than 16 MiB
  // is refused (AUDIO_E_INVALIDOPERATION, with a description that says so).
  // A put replaces it with the bytes of such an array.
  virtual HRESULT get_pictureData(VARIANT* pVal) = 0;
  virtual HRESULT put_pictureData(VARIANT* newVal) = 0;
  // Appends a picture and makes it the current one.
  virtual HRESULT AddPicture(LONG pictureType, BSTR mime, BSTR description, VARIANT* data) = 0;
  // Deletes the current picture; the one after it (or the last) becomes current.
  virtual HRESULT DeletePicture() = 0;
  // Size, Samples and Duration (milliseconds) without the 32-bit limit.
  virtual HRESULT get_Size64(LONGLONG* pVal) = 0;
  virtual HRESULT get_Samples64(LONGLONG* pVal) = 0;
  virtual HRESULT get_Duration64(double* pVal) = 0;
};

// Safety options offered through IObjectSafety.
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 2;

struct IObjectSafety : IUnknown {
  virtual HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) = 0;
  // Only the bits set in mask change, each to its value in enabled: mask 3 with enabled 1 turns
  // the first option on and the second off, while mask 2 with enabled 0 leaves the first as it
  // was.
  virtual HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) = 0;
};
