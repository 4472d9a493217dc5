// The interface as hosts of the second release were compiled against it: a
// copy of ISonometa2's declaration from the header of that release, kept
// here unchanged so that a test built with it shows such a host still works
// with the component as it is now. Do not edit: it is the old contract.
#pragma once
#include "vlm/errorinfo.h"
#include "vlm/variant.h"

namespace release2 {

inline constexpr CLSID CLSID_Sonometa2 = {0x73609D1E, 0x627A, 0x4BDD, {0x9D, 0x7C, 0x65, 0x81, 0xA3, 0xA1, 0x31, 0xBC}};
inline constexpr IID IID_ISonometa2 = {0xFFDC59E0, 0x083B, 0x4374, {0xA1, 0x5E, 0x12, 0xAB, 0x88, 0x25, 0x86, 0x39}};
#define VLMSONOMETA2_RELEASE2_PROGID u"VlmSonometa2.Sonometa2.2"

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

}  // namespace release2
