// The property map as hosts see it: the thirteen fields under their keys
// (infoTitle is TITLE, infoYear DATE, infoTrack TRACKNUMBER, infoGenreS and
// infoGenre GENRE, ...) and every other key of AudioState::tags.
//
// The fields stay what the readers fill and the writers take, with all
// their rules; the map holds a field's key only to keep what the field
// cannot (several values, a full date, "3/12"), and only while it agrees
// with the field. A field changed since (by a read or a put of the field)
// shows as itself, so either side changes both.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "state/audio_state.h"

namespace vlm {

// The keys that are views of the thirteen fields, in the order of the fields.
std::span<const char* const> FieldTagKeys();
bool IsFieldTagKey(std::string_view normalizedKey);

// Every key that has a value, in byte order.
std::vector<std::string> TagKeysOf(const AudioState& s);
// The key's values; none when it is absent. key is normalized.
TagValues TagValuesOf(const AudioState& s, std::string_view key);
// Whether a field's key shows the map's values rather than the field's text
// alone (they agree, and the map holds more: several values, a full date).
bool ShowsHeldValues(const AudioState& s, std::string_view key);
// Sets the key's values (none remove it). key is normalized. E_OUTOFMEMORY
// when a field cannot take its text.
HRESULT SetTagValues(AudioState& s, const std::string& key, TagValues values);

}  // namespace vlm
