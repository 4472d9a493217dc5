# Typing stubs of the client. Members of an object are resolved at run time
# through its type information; those of the Sonometa2 class are listed here
# so that editors and type checkers know them.
from collections.abc import MutableMapping, Sequence
from typing import Any, Iterator, Optional, Union

__all__ = ["CreateObject", "Sonometa2Error", "TYPE_NONE", "TYPE_WAV", "TYPE_MPEG",
           "TYPE_OGG", "TYPE_MPC", "TYPE_AVI", "TYPE_WMA", "TYPE_FLAC", "TYPE_OPUS",
           "TYPE_MP4", "TYPE_AIFF"]

TYPE_NONE: int
TYPE_WAV: int
TYPE_MPEG: int
TYPE_OGG: int
TYPE_MPC: int
TYPE_AVI: int
TYPE_WMA: int
TYPE_FLAC: int
TYPE_OPUS: int
TYPE_MP4: int
TYPE_AIFF: int

class Sonometa2Error(Exception):
    status: int
    description: Optional[str]
    source: Optional[str]
    member: Optional[str]
    def __init__(self, status: int, description: Optional[str] = ..., source: Optional[str] = ...,
                 member: Optional[str] = ...) -> None: ...

class AutomationObject:
    def __getattr__(self, name: str) -> Any: ...
    def __setattr__(self, name: str, value: Any) -> None: ...
    def __dir__(self) -> list[str]: ...

class TagMap(MutableMapping[str, list[str]]):
    # Keys match without regard to the case of ASCII letters; an empty list removes.
    def __getitem__(self, key: str) -> list[str]: ...
    def __setitem__(self, key: str, values: Union[str, list[str]]) -> None: ...
    def __delitem__(self, key: str) -> None: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...

class Picture:
    type: int
    mime: str
    description: str
    width: int
    height: int
    data: bytes
    @property
    def size(self) -> int: ...

class PictureList(Sequence[Picture]):
    def __len__(self) -> int: ...
    def __getitem__(self, index: int) -> Picture: ...  # type: ignore[override]
    def __delitem__(self, index: int) -> None: ...
    def append(self, data: bytes, type: int = ..., mime: str = ..., description: str = ...) -> None: ...

class Sonometa2(AutomationObject):
    # Information (read only)
    Type: int
    Frequency: int
    Bitrate: int
    Duration: int
    Size: int
    Samples: int
    Channels: int
    BitsPerSample: int
    FormatTag: int
    FormatString: str
    # Tags
    infoTitle: str
    infoArtist: str
    infoAlbum: str
    infoComments: str
    infoCopyright: str
    infoGenre: int
    infoGenreS: str
    infoYear: int
    infoTrack: int
    infoURL: str
    infoEncodedBy: str
    infoComposer: str
    infoOriginalArtist: str
    # Options
    mp3TagInfoVersion: int
    mp3FastAnalysis: bool
    WmaFormatEnabled: bool
    # Cue points
    cueCount: int
    cueNum: int
    cuePosition: int
    cueLength: int
    cueLabel: str
    cueNote: str
    cueText: str
    cueLanguage: int
    cueCountry: int
    cueDialect: int
    cueCodePage: int
    # Every tag and picture (ISonometa3)
    @property
    def tags(self) -> TagMap: ...
    @property
    def pictures(self) -> PictureList: ...
    TagKeys: list[str]
    def GetTagValues(self, key: str) -> list[str]: ...
    def SetTagValues(self, key: str, values: Union[str, list[str]]) -> None: ...
    def RemoveTag(self, key: str) -> None: ...
    pictureCount: int
    pictureNum: int
    pictureType: int
    pictureMime: str
    pictureDescription: str
    pictureWidth: int
    pictureHeight: int
    pictureSize: int
    pictureData: bytes
    def AddPicture(self, pictureType: int, mime: str, description: str, data: Any) -> None: ...
    def DeletePicture(self) -> None: ...
    Size64: int
    Samples64: int
    Duration64: float
    def GetAudioInformation(self, fileName: str) -> None: ...
    def SetAudioInformation(self, fileName: str) -> None: ...
    def GenreToString(self, genre: int) -> str: ...
    def InsertCue(self, position: int, length: int = ..., label: str = ..., note: str = ..., text: str = ...,
                  language: int = ..., country: int = ..., dialect: int = ..., codePage: int = ...) -> None: ...
    def DeleteCue(self) -> None: ...
    def IsWAVFile(self, fileName: str) -> bool: ...
    def IsMP3File(self, fileName: str) -> bool: ...
    def IsMP2File(self, fileName: str) -> bool: ...
    def IsMPCFile(self, fileName: str) -> bool: ...
    def IsAVIFile(self, fileName: str) -> bool: ...
    def IsWMAFile(self, fileName: str) -> bool: ...
    def IsOggVorbisFile(self, fileName: str) -> bool: ...
    def IsInfoSupported(self, fileName: str) -> bool: ...
    def IsAudioFile(self, fileName: str) -> bool: ...

def CreateObject(progid: str) -> Sonometa2: ...
