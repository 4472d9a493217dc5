// libvorbisenc keeps one setup block of a multichannel (more than two
// channels) encoder; it is the library's, made by the test streams only.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:vorbis_encode_setup_init\n"; }
