// CWmaMetadata: the IWmaMetadata object. OpenFile loads a file's format,
// tags and markers into memory; the puts and marker operations change that
// model; SaveFile writes the changes into the file it is given.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "audio_info.h"
#include "vlmsonometa2/wma_metadata.h"
#include "wma_edits.h"

namespace vlm::asf {

// Presents one audio file to COM callers as an in-memory model. Getters answer from the members
// filled at open time, without going back to the file. Tag accessors funnel through GetField and
// PutField, which pick a string by its WmaField index, while the marker calls work on a list with
// one current selection. Tag edits and marker edits are tracked apart, in edits_ and
// markersEdited_, for the save calls. A file has to be opened first for the getters to have
// anything of it to report.
class CWmaMetadata final : public IWmaMetadata, public IWmaMetadataBytes {
 public:
  // A new object with one reference.
  static HRESULT Create(REFIID riid, void** ppv);

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  // Returns the count after the increment, so the first call on a new object gives 2. The
  // increment is not atomic: calls from two threads could lose a reference.
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;

  // IDispatch: the component is called through its table only.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  // Callers that look names up at run time, as scripts do through IDispatch, get E_NOTIMPL here
  // and in Invoke.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  // IWmaMetadata
  HRESULT OpenFile(BSTR fileName) override;
  // IWmaMetadataBytes
  HRESULT OpenBytes(const ByteSource* file) override;
  HRESULT SaveBytes(const ByteSource* file, BSTR fileName) override;
  HRESULT SaveFile(BSTR fileName) override;
  HRESULT get_Frequency(LONG* pVal) override { return GetNumber(info_.frequency, pVal); }
  HRESULT get_Bitrate(LONG* pVal) override { return GetNumber(info_.bitrate, pVal); }
  HRESULT get_Duration(LONG* pVal) override { return GetNumber(info_.duration, pVal); }
  HRESULT get_Size(LONG* pVal) override { return GetNumber(info_.size, pVal); }
  HRESULT get_Samples(LONG* pVal) override { return GetNumber(info_.samples, pVal); }
  HRESULT get_Channels(LONG* pVal) override { return GetNumber(info_.channels, pVal); }
  HRESULT get_BitsPerSample(LONG* pVal) override { return GetNumber(info_.bitsPerSample, pVal); }
  HRESULT get_FormatString(BSTR* pVal) override { return GetText(info_.formatString, pVal); }
  // Reads the stored code and not the result of the last call; before any open it is the initial
  // kAsfCannotOpen.
  HRESULT get_ErrorCode(LONG* pVal) override { return GetNumber(errorCode_, pVal); }
  HRESULT get_Album(BSTR* pVal) override { return GetField(kAlbum, pVal); }
  HRESULT put_Album(BSTR v) override { return PutField(kAlbum, v); }
  HRESULT get_Artist(BSTR* pVal) override { return GetField(kArtist, pVal); }
  HRESULT put_Artist(BSTR v) override { return PutField(kArtist, v); }
  HRESULT get_Comments(BSTR* pVal) override { return GetField(kComments, pVal); }
  HRESULT put_Comments(BSTR v) override { return PutField(kComments, v); }
  HRESULT get_Copyright(BSTR* pVal) override { return GetField(kCopyright, pVal); }
  HRESULT put_Copyright(BSTR v) override { return PutField(kCopyright, v); }
  HRESULT get_Genre(BSTR* pVal) override { return GetField(kGenre, pVal); }
  HRESULT put_Genre(BSTR v) override { return PutField(kGenre, v); }
  HRESULT get_Title(BSTR* pVal) override { return GetField(kTitle, pVal); }
  HRESULT put_Title(BSTR v) override { return PutField(kTitle, v); }
  HRESULT get_Year(BSTR* pVal) override { return GetField(kYear, pVal); }
  HRESULT put_Year(BSTR v) override { return PutField(kYear, v); }
  HRESULT get_URL(BSTR* pVal) override { return GetField(kUrl, pVal); }
  HRESULT put_URL(BSTR v) override { return PutField(kUrl, v); }
  HRESULT get_Track(BSTR* pVal) override { return GetField(kTrack, pVal); }
  HRESULT put_Track(BSTR v) override { return PutField(kTrack, v); }
  HRESULT get_EncodedBy(BSTR* pVal) override { return GetField(kEncodedBy, pVal); }
  HRESULT put_EncodedBy(BSTR v) override { return PutField(kEncodedBy, v); }
  HRESULT get_Composer(BSTR* pVal) override { return GetField(kComposer, pVal); }
  HRESULT put_Composer(BSTR v) override { return PutField(kComposer, v); }
  HRESULT get_OriginalArtist(BSTR* pVal) override { return GetField(kOriginalArtist, pVal); }
  HRESULT put_OriginalArtist(BSTR v) override { return PutField(kOriginalArtist, v); }
  HRESULT AddMarker(BSTR name, LONG time) override;
  HRESULT RemoveMarker() override;
  HRESULT get_MarkerCount(LONG* pVal) override;
  HRESULT get_SelectedMarker(LONG* pVal) override;
  HRESULT SelectMarker(LONG index) override;
  HRESULT get_MarkerName(BSTR* pVal) override;
  HRESULT put_MarkerName(BSTR newVal) override;
  HRESULT get_MarkerTime(LONG* pVal) override;

 private:
  CWmaMetadata();
  // Private, like the constructor, so outside code can neither put the object on the stack nor
  // delete it; its lifetime runs through Create and the reference count.
  ~CWmaMetadata();

  // What OpenFile and OpenBytes do once the file is at hand.
  HRESULT Open(const ByteSource& file);
  // What SaveFile and SaveBytes do: the edits into the file, read through
  // `original` when it is given.
  HRESULT Save(BSTR fileName, const ByteSource* original);

  static HRESULT GetNumber(LONG value, LONG* out);
  // Takes the string by reference, so no extra std::u16string is made on the way to the BSTR. By
  // COM convention the caller owns the returned BSTR and frees it with SysFreeString.
  static HRESULT GetText(const std::u16string& text, BSTR* out);
  // Reads fields_ alone and never looks at edits_, so a put value must reach fields_ to be read
  // back. The index is unchecked: field must be below kFieldCount.
  HRESULT GetField(WmaField field, BSTR* out) const { return GetText(fields_[field], out); }
  HRESULT PutField(WmaField field, BSTR value);
  void Reset();
  // Fetch the pointer afresh after adding or removing markers, since a change to a vector can
  // invalidate pointers to its elements.
  WmaMarker* selected();
  // One-way and harmless to repeat. Code that changes markers_ needs to call it, or the change
  // goes unrecorded.
  void MarkersEdited() { markersEdited_ = true; }

  ULONG refs_ = 1;  // apartment-threaded: called on one thread only
  LONG errorCode_ = kAsfCannotOpen;
  AudioInfo info_;
  std::array<std::u16string, kFieldCount> fields_;
  std::vector<WmaMarker> markers_;
  // Subtract 1 to index markers_: with three markers, 3 means markers_[2]. Check for 0 first, as
  // it has no element.
  LONG selected_ = 0;  // 1-based, 0 for none
  WmaEdits edits_;     // the tags put since OpenFile
  // One flag covers the whole list, so it tells that markers changed but not which ones.
  bool markersEdited_ = false;
};

}  // namespace vlm::asf
