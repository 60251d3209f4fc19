// The payloads of the elements inserted with a fixed payload: a tab
// carries a cache of its laid-out width, a soft hyphen the hyphen unit it
// shows at a line's end. Shared by the engine's insertions and by readers
// that write the same elements at a text's end themselves.
#pragma once

#include <cstdint>

constexpr uint32_t kTabCacheSize = 14;
constexpr char16_t kUnitSoftHyphen = 173;
