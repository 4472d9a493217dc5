"""Every tag and picture of an object with ISonometa3, as Python shapes:
obj.tags a mapping of key to list of strings, obj.pictures a list of
pictures. Both read and change the object's state; SetAudioInformation
writes the changes, as it writes the thirteen fields."""

from collections.abc import MutableMapping, Sequence

from ._automation import AutomationObject, ByteArray


class TagMap(MutableMapping):
    """Keys (TITLE, ALBUMARTIST, ...) to their values. Keys match without
    regard to the case of ASCII letters; a value is a string or a list of
    strings, and an empty list removes the key."""

    def __init__(self, obj):
        self._obj = obj

    def __getitem__(self, key):
        values = self._obj.GetTagValues(key)
        if not values:
            raise KeyError(key)
        return values

    def __setitem__(self, key, values):
        self._obj.SetTagValues(key, [values] if isinstance(values, str) else list(values))

    def __delitem__(self, key):
        if key not in self:
            raise KeyError(key)
        self._obj.RemoveTag(key)

    def __iter__(self):
        return iter(self._obj.TagKeys)

    def __len__(self):
        return len(self._obj.TagKeys)

    def __repr__(self):
        return "TagMap(%r)" % dict(self)


class Picture:
    """One picture, by its place in the object's list: type (the ID3v2
    picture types, 3 the front cover), mime, description, width, height,
    size and data (bytes, loaded when read; larger than 16 MiB is refused)."""

    _FIELDS = {"type": "pictureType", "mime": "pictureMime", "description": "pictureDescription",
               "width": "pictureWidth", "height": "pictureHeight", "size": "pictureSize"}

    def __init__(self, obj, number):
        object.__setattr__(self, "_obj", obj)
        object.__setattr__(self, "_number", number)

    def _select(self):
        self._obj.pictureNum = self._number

    def __getattr__(self, name):
        member = "pictureData" if name == "data" else Picture._FIELDS.get(name)
        if member is None:
            raise AttributeError(name)
        self._select()
        return getattr(self._obj, member)

    def __setattr__(self, name, value):
        if name == "data":
            value = ByteArray(value)
            member = "pictureData"
        elif name in Picture._FIELDS and name != "size":
            member = Picture._FIELDS[name]
        else:
            raise AttributeError("%s cannot be set" % name)
        self._select()
        setattr(self._obj, member, value)

    def __repr__(self):
        return "Picture(type=%d, mime=%r, description=%r, size=%d)" % (
            self.type, self.mime, self.description, self.size)


class PictureList(Sequence):
    """The object's pictures in their order; append adds one, del removes one."""

    def __init__(self, obj):
        self._obj = obj

    def __len__(self):
        return self._obj.pictureCount

    def __getitem__(self, index):
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(len(self)))]
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError("picture index out of range")
        return Picture(self._obj, index + 1)

    def append(self, data, type=3, mime="", description=""):
        """Adds a picture from its bytes; it is written on SetAudioInformation."""
        self._obj.AddPicture(type, mime, description, ByteArray(data))

    def __delitem__(self, index):
        self[index]._select()
        self._obj.DeletePicture()


class Sonometa2Object(AutomationObject):
    """An object of the Sonometa2 class: its members by name, and its tags
    and pictures as a mapping and a list."""

    @property
    def tags(self):
        return TagMap(self)

    @property
    def pictures(self):
        return PictureList(self)
