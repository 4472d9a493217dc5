// A minimal host: creates the component by ProgID and prints what a file holds.
// Build: c++ host.cpp $(pkg-config --cflags --libs vlmsonometa2) -o host
#include <vlm/codepage.h>
#include <vlm/objects.h>
#include <vlmsonometa2/sonometa2.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return std::fprintf(stderr, "usage: host FILE\n"), 2;
  CLSID clsid;
  ISonometa2* obj = nullptr;
  if (FAILED(CLSIDFromProgID(u"VlmSonometa2.Sonometa2", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, (void**)&obj)))
    return std::fprintf(stderr, "the component is not registered\n"), 1;
  vlm::Bstr name(vlm::Utf8ToWide(argv[1]).value_or(u""));
  HRESULT hr = obj->GetAudioInformation(name.get());
  LONG duration = 0;
  vlm::Bstr title, format;
  obj->get_Duration(&duration);
  obj->get_infoTitle(title.out());
  obj->get_FormatString(format.out());
  std::printf("status 0x%08X, %d ms, \"%s\", %s\n", (unsigned)hr, duration, vlm::WideToUtf8(title.view()).c_str(),
              vlm::WideToUtf8(format.view()).c_str());
  obj->Release();
  return FAILED(hr) ? 1 : 0;
}
