// CSonometa2: the one object hosts create. It answers ISonometa3 (and so
// ISonometa2) from its AudioState and hands files to the reader or writer of
// their type.
#pragma once
#include "state/audio_state.h"
#include "vlm/byte_source.h"
#include "vlmsonometa2/sonometa2.h"

namespace vlm {

// Each of the three bases brings its own IUnknown, and all their calls meet in controlling_, so a
// host sees one identity and one count whichever interface it holds. GetAudioInformation fills
// state_, the property members read or change it in memory, and nothing reaches the file until
// SetAudioInformation passes state_ to the writer.
class CSonometa2 final : public ISonometa3, public ISupportErrorInfo, public IObjectSafety {
 public:
  // Makes an object, aggregated when outer is given (then only IUnknown may
  // be asked for), and queries it for riid.
  static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

  // IUnknown, delegated to the controlling unknown.
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return controlling_->QueryInterface(riid, ppv); }
  ULONG AddRef() override { return controlling_->AddRef(); }
  // When the object stands alone, the last call here ends in Inner::Release, which deletes this
  // object; no member may be touched afterwards.
  ULONG Release() override { return controlling_->Release(); }

  // IDispatch
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

  // ISonometa2
  HRESULT GetAudioInformation(BSTR fileName) override;
  // Sets Type anew from the extension, then from the probe of the file. S_OK does not prove that
  // tags were written: a name that is no regular file, or a type without a writer, gives it too.
  HRESULT SetAudioInformation(BSTR fileName) override;
  HRESULT IsWAVFile(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT IsMP3File(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT IsMP2File(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT IsMPCFile(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT IsAVIFile(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT IsWMAFile(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT IsOggVorbisFile(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT IsAudioFile(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT IsInfoSupported(BSTR fileName, VARIANT_BOOL* result) override;
  HRESULT GenreToString(SHORT nGenre, BSTR* sGenre) override;
  HRESULT get_Frequency(LONG* pVal) override { return GetNumber(state_.Frequency, pVal); }
  HRESULT get_Bitrate(LONG* pVal) override { return GetNumber(state_.Bitrate, pVal); }
  HRESULT get_Duration(LONG* pVal) override { return GetNumber(state_.Duration, pVal); }
  // GetAudioInformation first stores the file's length cut to 32 bits, so 3221225472 bytes are
  // held as -1073741824; get_Size64 gives the full number.
  HRESULT get_Size(LONG* pVal) override { return GetNumber(state_.Size, pVal); }
  HRESULT get_Samples(LONG* pVal) override { return GetNumber(state_.Samples, pVal); }
  HRESULT get_Channels(LONG* pVal) override { return GetNumber(state_.Channels, pVal); }
  HRESULT get_BitsPerSample(LONG* pVal) override { return GetNumber(state_.BitsPerSample, pVal); }
  HRESULT get_FormatTag(LONG* pVal) override { return GetNumber(state_.FormatTag, pVal); }
  HRESULT get_FormatString(BSTR* pVal) override;
  HRESULT get_Type(SHORT* pVal) override { return GetNumber(state_.Type, pVal); }
  HRESULT get_mp3TagInfoVersion(SHORT* pVal) override { return GetNumber(state_.mp3TagInfoVersion, pVal); }
  // Clamps instead of refusing: 0 is kept as 1 and 7 as 2, both with S_OK.
  HRESULT put_mp3TagInfoVersion(SHORT newVal) override;
  HRESULT get_WmaFormatEnabled(VARIANT_BOOL* pVal) override;
  // Any nonzero value switches on, not just VARIANT_TRUE. S_OK does not tell whether a component
  // was obtained; get_WmaFormatEnabled does.
  HRESULT put_WmaFormatEnabled(VARIANT_BOOL newVal) override;
  HRESULT get_mp3FastAnalysis(VARIANT_BOOL* pVal) override { return GetNumber(state_.mp3FastAnalysis, pVal); }
  HRESULT put_mp3FastAnalysis(VARIANT_BOOL newVal) override {
    state_.mp3FastAnalysis = newVal;
    return S_OK;
  }
  // The text members hand the pointer and the result straight through, so null handling and
  // allocation failures are decided by the field itself, not here.
  HRESULT get_infoAlbum(BSTR* pVal) override { return state_.infoAlbum.Get(pVal); }
  HRESULT put_infoAlbum(BSTR newVal) override { return state_.infoAlbum.Put(newVal); }
  HRESULT get_infoArtist(BSTR* pVal) override { return state_.infoArtist.Get(pVal); }
  HRESULT put_infoArtist(BSTR newVal) override { return state_.infoArtist.Put(newVal); }
  HRESULT get_infoComments(BSTR* pVal) override { return state_.infoComments.Get(pVal); }
  HRESULT put_infoComments(BSTR newVal) override { return state_.infoComments.Put(newVal); }
  HRESULT get_infoCopyright(BSTR* pVal) override { return state_.infoCopyright.Get(pVal); }
  HRESULT put_infoCopyright(BSTR newVal) override { return state_.infoCopyright.Put(newVal); }
  HRESULT get_infoGenre(SHORT* pVal) override { return GetNumber(state_.infoGenre, pVal); }
  HRESULT put_infoGenre(SHORT newVal) override { return PutNumber(state_.infoGenre, newVal); }
  HRESULT get_infoTitle(BSTR* pVal) override { return state_.infoTitle.Get(pVal); }
  HRESULT put_infoTitle(BSTR newVal) override { return state_.infoTitle.Put(newVal); }
  HRESULT get_infoYear(LONG* pVal) override { return GetNumber(state_.infoYear, pVal); }
  HRESULT put_infoYear(LONG newVal) override { return PutNumber(state_.infoYear, newVal); }
  HRESULT get_infoURL(BSTR* pVal) override { return state_.infoURL.Get(pVal); }
  HRESULT put_infoURL(BSTR newVal) override { return state_.infoURL.Put(newVal); }
  HRESULT get_infoTrack(SHORT* pVal) override { return GetNumber(state_.infoTrack, pVal); }
  HRESULT put_infoTrack(SHORT newVal) override { return PutNumber(state_.infoTrack, newVal); }
  HRESULT get_infoEncodedBy(BSTR* pVal) override { return state_.infoEncodedBy.Get(pVal); }
  HRESULT put_infoEncodedBy(BSTR newVal) override { return state_.infoEncodedBy.Put(newVal); }
  HRESULT get_infoComposer(BSTR* pVal) override { return state_.infoComposer.Get(pVal); }
  HRESULT put_infoComposer(BSTR newVal) override { return state_.infoComposer.Put(newVal); }
  HRESULT get_infoGenreS(BSTR* pVal) override { return state_.infoGenreS.Get(pVal); }
  HRESULT put_infoGenreS(BSTR newVal) override { return state_.infoGenreS.Put(newVal); }
  HRESULT get_infoOriginalArtist(BSTR* pVal) override { return state_.infoOriginalArtist.Get(pVal); }
  HRESULT put_infoOriginalArtist(BSTR newVal) override { return state_.infoOriginalArtist.Put(newVal); }
  HRESULT InsertCue(LONG Position, LONG Length, BSTR Label, BSTR Note, BSTR Text, SHORT Language,
                    SHORT Country, SHORT Dialect, SHORT CodePage) override;
  HRESULT DeleteCue() override;
  HRESULT get_cueCount(LONG* pVal) override;
  HRESULT get_cueNum(LONG* pVal) override;
  HRESULT put_cueNum(LONG newVal) override;
  HRESULT get_cuePosition(LONG* pVal) override;
  HRESULT put_cuePosition(LONG newVal) override;
  HRESULT get_cueLength(LONG* pVal) override;
  HRESULT put_cueLength(LONG newVal) override;
  HRESULT get_cueLabel(BSTR* pVal) override;
  HRESULT put_cueLabel(BSTR newVal) override;
  HRESULT get_cueNote(BSTR* pVal) override;
  HRESULT put_cueNote(BSTR newVal) override;
  HRESULT get_cueText(BSTR* pVal) override;
  HRESULT put_cueText(BSTR newVal) override;
  HRESULT get_cueLanguage(SHORT* pVal) override;
  HRESULT put_cueLanguage(SHORT newVal) override;
  HRESULT get_cueCountry(SHORT* pVal) override;
  HRESULT put_cueCountry(SHORT newVal) override;
  HRESULT get_cueDialect(SHORT* pVal) override;
  HRESULT put_cueDialect(SHORT newVal) override;
  HRESULT get_cueCodePage(SHORT* pVal) override;
  HRESULT put_cueCodePage(SHORT newVal) override;

  // ISonometa3: the property map (tag_members.cpp), the pictures
  // (picture_members.cpp), the sizes past 32 bits.
  HRESULT get_TagKeys(VARIANT* keys) override;
  HRESULT GetTagValues(BSTR key, VARIANT* values) override;
  // Replaces the key's whole list. A null pointer, VT_EMPTY, VT_NULL or one empty string all
  // become an empty list, which is what RemoveTag passes; two empty strings are passed on as two
  // values.
  HRESULT SetTagValues(BSTR key, VARIANT* values) override;
  // Works through the free function vlm::SetTagValues with an empty list; the body needs the vlm::
  // because the member of the same name hides it.
  HRESULT RemoveTag(BSTR key) override;
  HRESULT get_pictureCount(LONG* pVal) override;
  HRESULT get_pictureNum(LONG* pVal) override;
  HRESULT put_pictureNum(LONG newVal) override;
  HRESULT get_pictureType(LONG* pVal) override;
  HRESULT put_pictureType(LONG newVal) override;
  HRESULT get_pictureMime(BSTR* pVal) override;
  HRESULT put_pictureMime(BSTR newVal) override;
  HRESULT get_pictureDescription(BSTR* pVal) override;
  HRESULT put_pictureDescription(BSTR newVal) override;
  HRESULT get_pictureWidth(LONG* pVal) override;
  HRESULT put_pictureWidth(LONG newVal) override;
  HRESULT get_pictureHeight(LONG* pVal) override;
  HRESULT put_pictureHeight(LONG newVal) override;
  HRESULT get_pictureSize(LONGLONG* pVal) override;
  HRESULT get_pictureData(VARIANT* pVal) override;
  HRESULT put_pictureData(VARIANT* newVal) override;
  HRESULT AddPicture(LONG pictureType, BSTR mime, BSTR description, VARIANT* data) override;
  HRESULT DeletePicture() override;
  // When the reader leaves Size as the cut length and wideSize negative, GetAudioInformation puts
  // the true length in wideSize: a file of 5368709120 bytes has Size 1073741824 but gives
  // 5368709120 here.
  HRESULT get_Size64(LONGLONG* pVal) override { return GetWide(state_.wideSize, state_.Size, pVal); }
  HRESULT get_Samples64(LONGLONG* pVal) override { return GetWide(state_.wideSamples, state_.Samples, pVal); }
  HRESULT get_Duration64(double* pVal) override { return GetWide(state_.wideDuration, state_.Duration, pVal); }

  // ISupportErrorInfo
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // IObjectSafety
  HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) override;
  // Changes just the bits named in mask, so mask 0 alters nothing. An interface the object does
  // not answer gives E_NOINTERFACE, and a mask with any bit but INTERFACESAFE_FOR_UNTRUSTED_DATA
  // gives E_FAIL; in both cases the options stay as they were. One set of options serves all
  // interfaces.
  HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) override;

  // For hosts linked with the component and for tests.
  AudioState& state() { return state_; }
  // Looks at the name alone and opens nothing. Reading and writing both start with it, and
  // FormatForFile may then settle on another type.
  void SetTypeFromExtension(BSTR fileName);
  static int64_t GetFileLength(BSTR fileName);

 private:
  // The object's own IUnknown: counts references and answers queries. When
  // the object is aggregated the outer object holds it.
  class Inner final : public IUnknown {
   public:
    // Runs while the CSonometa2 is still being constructed, so it may store the pointer but not
    // use it.
    explicit Inner(CSonometa2* self) : self_(self) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs_; }
    // Deletes the whole CSonometa2, and this Inner with it, at zero; the count is returned from a
    // local copy because refs_ is gone by then.
    ULONG Release() override;

   private:
    // Not counted: a reference from the part to its whole would keep the count from ever reaching
    // zero.
    CSonometa2* self_;
    // Starts at 0, so Create takes the first reference itself before it queries. A successful
    // query makes it 2, and 1 is left for the host when Create lets go; a failed query lets it
    // fall to 0, which destroys the object.
    ULONG refs_ = 0;  // apartment-threaded: no atomic count
  };

  explicit CSonometa2(IUnknown* outer);
  // Private, so that hosts cannot delete the object past its count; Inner, being nested, can. Cues
  // and the WMA component go before the module lock hears ObjectGone, so the module still counts
  // this object while they are released.
  ~CSonometa2();

  // Field and property may differ in type, hence two parameters; the value is converted implicitly
  // on assignment.
  template <class T, class U>
  static HRESULT GetNumber(const T& field, U* out) {
    if (!out) return E_POINTER;
    *out = field;
    return S_OK;
  }
  // T is deduced from both arguments, so a field whose type differs from the property's does not
  // compile. The value is stored without a range check.
  template <class T>
  static HRESULT PutNumber(T& field, T value) {
    field = value;
    return S_OK;
  }
  // A wide value where a reader gave one, else the 32-bit one (as unsigned:
  // the 32-bit properties hold sizes and counts below 4 GiB that way).
  template <class T, class U>
  static HRESULT GetWide(T wide, LONG narrow, U* out) {
    // Zero counts as a given wide value; only a negative one means none. The step through uint32_t
    // matters: a narrow -1073741824 becomes 3221225472, where a direct cast to 64 bits would keep
    // it negative.
    if (!out) return E_POINTER;
    *out = wide >= 0 ? (U)wide : (U)(uint32_t)narrow;
    return S_OK;
  }
  // Both callbacks are plain function pointers, so a lambda passed here cannot capture anything.
  // accept turns the probe's number into the yes or no.
  HRESULT RunProbe(BSTR fileName, VARIANT_BOOL* result, bool (*accept)(int answer), int (*probe)(const ByteSource&));
  int ProbeOfType(SHORT type, const ByteSource& file, const FileName& name);

  // Must stay declared before controlling_: members are built in this order, and the constructor
  // converts its address to IUnknown* for that one.
  Inner inner_;
  // Never null: the outer object, or inner_ when there is none. No reference is taken on the outer
  // object, since it holds this one and the two would keep each other alive.
  IUnknown* controlling_;
  // Only the INTERFACESAFE_FOR_UNTRUSTED_DATA bit can ever be set, as the setter refuses other
  // masks.
  DWORD safetyOptions_ = 0;
  AudioState state_;
};

// Keeps the host's wide text beside the path; only the path is cut at the first zero.
FileName MakeFileName(BSTR wide);

}  // namespace vlm
