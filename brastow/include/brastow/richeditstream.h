// Rich-text streams: a rich edit control's content leaves as RTF into a
// growing block of COM task-allocator memory, and enters from a block as RTF
// or plain text. The records are the streams' cookies; the two callbacks are
// exported for the other libraries.
#pragma once
#include "platform/richformat.h"
#include "platform/types.h"

// The bytes streamed out so far (not zero-terminated). The caller zeroes
// both fields before streaming and frees the buffer with CoTaskMemFree.
// Streaming into a record that was not zeroed appends to what it holds.
struct _richEditStreamOut {
    char* buffer;
    LONG length;
};

// The bytes to stream in (the caller's) and how many were handed over.
struct _richEditStreamIn {
    char* buffer;
    LONG length;
    LONG position;
};

// Appends the bytes to the _richEditStreamOut record of the cookie. When
// memory cannot be had the record is emptied (its block freed) and the
// answer is ERROR_NOT_ENOUGH_MEMORY, which stops the stream.
DWORD EditStreamOutCallback(DWORD_PTR cookie, BYTE* bytes, LONG count, LONG* done);
// Hands over up to `count` bytes of the _richEditStreamIn record of the
// cookie; a count of 0 when all were handed over ends the stream.
DWORD EditStreamInCallback(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done);

namespace brastow::richstream {
// SF_RTF when "rtf" stands at one of the offsets 0 to 6 of the block (within
// its length), else SF_TEXT.
UINT formatOf(const _richEditStreamIn& in);
// Streams the whole content of the rich edit `control` out as RTF into
// `out`. TRUE when bytes came, the stream had no error and the record holds
// a block.
BOOL streamOut(HWND control, _richEditStreamOut* out);
// Replaces the whole content of `control` by the block of `in`, in the
// format formatOf gives. Answers the characters taken in; *error gets the
// stream's error (0 when it went through; an empty block gives 0 and 0).
LONG streamIn(HWND control, _richEditStreamIn* in, DWORD* error = nullptr);
}  // namespace brastow::richstream
