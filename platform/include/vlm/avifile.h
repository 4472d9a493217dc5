// AVI stream access: the part of the AVI file services that the audio reader
// needs. Opens an AVI RIFF file for reading, finds a stream of a type in its
// header lists (hdrl, strl, strh, strf), and gives the stream's header and
// format block. OpenDML files are read from their first RIFF chunk.
#pragma once
#include <cstdint>

#include "vlm/byte_source.h"
#include "vlm/guid.h"
#include "vlm/hresult.h"
#include "vlm/types.h"

namespace vlm {

class AviFile;
class AviStream;
typedef AviFile* PAVIFILE;
typedef AviStream* PAVISTREAM;

constexpr DWORD AviFourCC(char a, char b, char c, char d) {
  return (DWORD)(uint8_t)a | ((DWORD)(uint8_t)b << 8) | ((DWORD)(uint8_t)c << 16) | ((DWORD)(uint8_t)d << 24);
}
inline constexpr DWORD streamtypeAUDIO = AviFourCC('a', 'u', 'd', 's');
inline constexpr DWORD streamtypeVIDEO = AviFourCC('v', 'i', 'd', 's');

// Open modes. Files are only ever read; the share mode has no meaning here.
inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_SHARE_DENY_WRITE = 0x0040;

// Failures of the AVI services.
inline constexpr HRESULT AVIERR_BADFORMAT = MAKE_HRESULT(1, 4, 0x4000 + 102);
inline constexpr HRESULT AVIERR_MEMORY = MAKE_HRESULT(1, 4, 0x4000 + 103);
inline constexpr HRESULT AVIERR_BADPARAM = MAKE_HRESULT(1, 4, 0x4000 + 106);
inline constexpr HRESULT AVIERR_FILEREAD = MAKE_HRESULT(1, 4, 0x4000 + 109);
inline constexpr HRESULT AVIERR_FILEOPEN = MAKE_HRESULT(1, 4, 0x4000 + 111);
inline constexpr HRESULT AVIERR_NODATA = MAKE_HRESULT(1, 4, 0x4000 + 115);

struct AVIRECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
};

// A stream's header as the services hand it out (140 bytes).
struct AVISTREAMINFOA {
  DWORD fccType = 0;
  DWORD fccHandler = 0;
  DWORD dwFlags = 0;
  DWORD dwCaps = 0;
  WORD wPriority = 0;
  WORD wLanguage = 0;
  DWORD dwScale = 0;
  DWORD dwRate = 0;
  DWORD dwStart = 0;
  DWORD dwLength = 0;  // in blocks of dwScale / dwRate seconds
  DWORD dwInitialFrames = 0;
  DWORD dwSuggestedBufferSize = 0;
  DWORD dwQuality = 0;
  DWORD dwSampleSize = 0;
  AVIRECT rcFrame;
  DWORD dwEditCount = 0;
  DWORD dwFormatChangeCount = 0;
  char szName[64] = {};
};
static_assert(sizeof(AVISTREAMINFOA) == 140);

// The library is ready between these calls; they may nest.
void AVIFileInit();
void AVIFileExit();

// Opens a RIFF "AVI " file; the file comes back with one reference.
HRESULT AVIFileOpenA(PAVIFILE* file, const char* path, UINT mode, const CLSID* handler);
// The same, read only, on the bytes of a read, which must outlive the file.
HRESULT AviFileOpenBytes(PAVIFILE* file, const ByteSource& source);
// The index-th stream (from 0) whose header type is fccType (0: any type),
// with one reference; AVIERR_NODATA when there is none.
HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD fccType, LONG index);
// Copies at most size bytes of the stream's header; AVIERR_FILEREAD when the
// file's stream header is too short to hold one.
HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size);
// The format at a position (only 0 exists). Without a buffer, *size becomes
// the format's size; with one, at most *size bytes are copied and *size
// becomes the count copied.
HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG position, void* format, LONG* size);
// Each returns the references left.
ULONG AVIStreamRelease(PAVISTREAM stream);
ULONG AVIFileRelease(PAVIFILE file);

}  // namespace vlm
