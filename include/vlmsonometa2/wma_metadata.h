// IWmaMetadata: the WMA metadata component's interface. The slot order is
// fixed: IUnknown, four dispatch slots, then the operations below.
#pragma once
#include "vlm/variant.h"

// Construction identity: {8E313786-3BF4-40F3-8E7C-522178A0AC87}
inline constexpr CLSID CLSID_WmaMetadata = {0x8E313786, 0x3BF4, 0x40F3, {0x8E, 0x7C, 0x52, 0x21, 0x78, 0xA0, 0xAC, 0x87}};
// Switch-on identity: {E12FEF40-B9CE-4CB1-8540-00E89601927F}
inline constexpr CLSID CLSID_WmaMetadataOnDemand = {0xE12FEF40, 0xB9CE, 0x4CB1, {0x85, 0x40, 0x00, 0xE8, 0x96, 0x01, 0x92, 0x7F}};
// {A40A6DDB-40C1-4B21-8104-3EC430796CD7}
inline constexpr IID IID_IWmaMetadata = {0xA40A6DDB, 0x40C1, 0x4B21, {0x81, 0x04, 0x3E, 0xC4, 0x30, 0x79, 0x6C, 0xD7}};

#define VLMWMAMETA_PROGID u"VlmSonometa2.WmaMetadata.1"
#define VLMWMAMETA_PROGID_ONDEMAND u"VlmSonometa2.WmaMetadataOnDemand.1"

// What SaveFile returns besides S_OK (the file now holds the edits): S_FALSE
// when it already held them and nothing was written, and these failures, the
// file then being as it was. A system error carries its errno.
inline constexpr HRESULT WMA_E_REFUSED = MAKE_HRESULT(1, 4, 0x0200);  // the header cannot be rebuilt faithfully
inline constexpr HRESULT WMA_E_CHANGED = MAKE_HRESULT(1, 4, 0x0201);  // the file changed during the write
inline constexpr HRESULT WmaErrnoResult(int err) { return MAKE_HRESULT(1, 4, 0x1000 + (err & 0xFFF)); }
// The errno of a system-error result, else 0.
inline constexpr int WmaErrnoOf(HRESULT hr) {
  uint32_t u = (uint32_t)hr;
  return (u & 0xFFFFF000u) == ((uint32_t)MAKE_HRESULT(1, 4, 0x1000) & 0xFFFFF000u) ? (int)(u & 0xFFF) : 0;
}

struct IWmaMetadata : IDispatch {
  virtual HRESULT OpenFile(BSTR fileName) = 0;
  virtual HRESULT SaveFile(BSTR fileName) = 0;
  virtual HRESULT get_Frequency(LONG* pVal) = 0;
  virtual HRESULT get_Bitrate(LONG* pVal) = 0;
  virtual HRESULT get_Duration(LONG* pVal) = 0;
  virtual HRESULT get_Size(LONG* pVal) = 0;
  virtual HRESULT get_Samples(LONG* pVal) = 0;
  virtual HRESULT get_Channels(LONG* pVal) = 0;
  virtual HRESULT get_BitsPerSample(LONG* pVal) = 0;
  virtual HRESULT get_FormatString(BSTR* pVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT get_Album(BSTR* pVal) = 0;
  virtual HRESULT put_Album(BSTR newVal) = 0;
  virtual HRESULT get_Artist(BSTR* pVal) = 0;
  virtual HRESULT put_Artist(BSTR newVal) = 0;
  virtual HRESULT get_Comments(BSTR* pVal) = 0;
  virtual HRESULT put_Comments(BSTR newVal) = 0;
  virtual HRESULT get_Copyright(BSTR* pVal) = 0;
  virtual HRESULT put_Copyright(BSTR newVal) = 0;
  virtual HRESULT get_Genre(BSTR* pVal) = 0;
  virtual HRESULT put_Genre(BSTR newVal) = 0;
  virtual HRESULT get_Title(BSTR* pVal) = 0;
  virtual HRESULT put_Title(BSTR newVal) = 0;
  virtual HRESULT get_Year(BSTR* pVal) = 0;
  virtual HRESULT put_Year(BSTR newVal) = 0;
  virtual HRESULT get_URL(BSTR* pVal) = 0;
  virtual HRESULT put_URL(BSTR newVal) = 0;
  virtual HRESULT get_Track(BSTR* pVal) = 0;
  virtual HRESULT put_Track(BSTR newVal) = 0;
  virtual HRESULT get_EncodedBy(BSTR* pVal) = 0;
  virtual HRESULT put_EncodedBy(BSTR newVal) = 0;
  virtual HRESULT get_Composer(BSTR* pVal) = 0;
  virtual HRESULT put_Composer(BSTR newVal) = 0;
  virtual HRESULT get_OriginalArtist(BSTR* pVal) = 0;
  virtual HRESULT put_OriginalArtist(BSTR newVal) = 0;
  virtual HRESULT AddMarker(BSTR name, LONG time) = 0;
  virtual HRESULT RemoveMarker() = 0;
  virtual HRESULT get_MarkerCount(LONG* pVal) = 0;
  virtual HRESULT get_SelectedMarker(LONG* pVal) = 0;  // kept for the slot; the component never calls it
  virtual HRESULT SelectMarker(LONG index) = 0;
  virtual HRESULT get_MarkerName(BSTR* pVal) = 0;
  virtual HRESULT put_MarkerName(BSTR newVal) = 0;  // kept for the slot; the component never calls it
  virtual HRESULT get_MarkerTime(LONG* pVal) = 0;
};

namespace vlm {
class ByteSource;
}  // namespace vlm

// {93749461-2ECC-4E9C-9740-EB7546D7E37D}
inline constexpr IID IID_IWmaMetadataBytes = {0x93749461, 0x2ECC, 0x4E9C, {0x97, 0x40, 0xEB, 0x75, 0x46, 0xD7, 0xE3, 0x7D}};

// Offered beside IWmaMetadata to a caller in the same process: OpenFile and
// SaveFile on a file the caller has opened, read through its bytes (which
// stay the caller's and need to last only for the call), so that a read or
// a write opens the file once. SaveBytes writes the file of that name.
struct IWmaMetadataBytes : IUnknown {
  virtual HRESULT OpenBytes(const vlm::ByteSource* file) = 0;
  virtual HRESULT SaveBytes(const vlm::ByteSource* file, BSTR fileName) = 0;
};
