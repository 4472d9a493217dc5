// The ISonometa2 automation interface, the identities of the component, and
// its status codes. Hosts include this header and link the platform library.
#pragma once
#include "vlm/errorinfo.h"
#include "vlm/variant.h"

// {73609D1E-627A-4BDD-9D7C-6581A3A131BC}
inline constexpr CLSID CLSID_Sonometa2 = {0x73609D1E, 0x627A, 0x4BDD, {0x9D, 0x7C, 0x65, 0x81, 0xA3, 0xA1, 0x31, 0xBC}};
// {FFDC59E0-083B-4374-A15E-12AB88258639}
inline constexpr IID IID_ISonometa2 = {0xFFDC59E0, 0x083B, 0x4374, {0xA1, 0x5E, 0x12, 0xAB, 0x88, 0x25, 0x86, 0x39}};
// {81270EC6-9D99-4147-8AE9-486693EA5276}
inline constexpr GUID LIBID_VlmSONOMETA2Lib = {0x81270EC6, 0x9D99, 0x4147, {0x8A, 0xE9, 0x48, 0x66, 0x93, 0xEA, 0x52, 0x76}};
// The type library's version, as it is registered.
constexpr WORD VLMSONOMETA2_LIB_MAJOR = 2;
constexpr WORD VLMSONOMETA2_LIB_MINOR = 0;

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
};

// The component's own status codes: 0x80040300 plus the index of the message.
constexpr HRESULT AUDIO_E_UNEXPECTED = (HRESULT)0x80040300;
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
  virtual HRESULT GetAudioInformation(BSTR fileName) = 0;
  virtual HRESULT SetAudioInformation(BSTR fileName) = 0;
  virtual HRESULT IsWAVFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsMP3File(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsMP2File(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsMPCFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsAVIFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsWMAFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsOggVorbisFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsAudioFile(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsInfoSupported(BSTR fileName, VARIANT_BOOL* result) = 0;
  virtual HRESULT GenreToString(SHORT nGenre, BSTR* sGenre) = 0;
  virtual HRESULT get_Frequency(LONG* pVal) = 0;
  virtual HRESULT get_Bitrate(LONG* pVal) = 0;
  virtual HRESULT get_Duration(LONG* pVal) = 0;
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
  virtual HRESULT put_infoAlbum(BSTR newVal) = 0;
  virtual HRESULT get_infoArtist(BSTR* pVal) = 0;
  virtual HRESULT put_infoArtist(BSTR newVal) = 0;
  virtual HRESULT get_infoComments(BSTR* pVal) = 0;
  virtual HRESULT put_infoComments(BSTR newVal) = 0;
  virtual HRESULT get_infoCopyright(BSTR* pVal) = 0;
  virtual HRESULT put_infoCopyright(BSTR newVal) = 0;
  virtual HRESULT get_infoGenre(SHORT* pVal) = 0;
  virtual HRESULT put_infoGenre(SHORT newVal) = 0;
  virtual HRESULT get_infoTitle(BSTR* pVal) = 0;
  virtual HRESULT put_infoTitle(BSTR newVal) = 0;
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
  virtual HRESULT put_cueCodePage(SHORT newVal) = 0;
};

// Safety options offered through IObjectSafety.
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 2;

struct IObjectSafety : IUnknown {
  virtual HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) = 0;
  virtual HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) = 0;
};
