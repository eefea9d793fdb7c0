#pragma once

// What the channel tests and their peer process agree on.
#include "platform/com/ComInterfaces.h"

inline constexpr CLSID kPeerClass{0x5A1E0C42, 0x7E11, 0x4C2B, {0x8D, 0x10, 0x42, 0x42, 0x0C, 0x4A, 0x11, 0x01}};
// GetMiscStatus aspects the peer answers with its live objects and its pid.
inline constexpr DWORD kAskLiveObjects = 0xC0DE;
inline constexpr DWORD kAskProcess = 0xC0DF;
// A private clipboard format carrying the object's text.
inline constexpr CLIPFORMAT kTextFormat = 0xC123;
// OLEOBJ_S_INVALIDVERB: an invalid verb, as the object answers it.
inline constexpr HRESULT kInvalidVerb = HRESULT(0x00040180);
