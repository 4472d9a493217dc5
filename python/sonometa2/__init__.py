"""Python client of the VlmSonometa2 component.

Creates objects by ProgID through the platform library's registry and calls
their members by name through the dispatch interface, as a scripting host
does::

    import sonometa2
    obj = sonometa2.CreateObject("VlmSonometa2.Sonometa2")
    obj.GetAudioInformation("song.mp3")
    print(obj.Duration, obj.infoTitle)
    obj.infoTitle = "New title"
    obj.SetAudioInformation("song.mp3")

Only the standard library is used (ctypes). The platform library is found
through the VLM_PLATFORM_LIB setting, beside this package, or on the
system's library path.
"""

from ._automation import CreateObject, Sonometa2Error

# The values of Type, as the component's public header and its type library
# have them (tests/server/type_codes_test.cpp holds the three together).
TYPE_NONE = 0
TYPE_WAV = 1
TYPE_MPEG = 2
TYPE_OGG = 3
TYPE_MPC = 4
TYPE_AVI = 5
TYPE_WMA = 6
TYPE_FLAC = 7
TYPE_OPUS = 8
TYPE_MP4 = 9
TYPE_AIFF = 10

__all__ = ["CreateObject", "Sonometa2Error", "TYPE_NONE", "TYPE_WAV", "TYPE_MPEG",
           "TYPE_OGG", "TYPE_MPC", "TYPE_AVI", "TYPE_WMA", "TYPE_FLAC", "TYPE_OPUS",
           "TYPE_MP4", "TYPE_AIFF"]
