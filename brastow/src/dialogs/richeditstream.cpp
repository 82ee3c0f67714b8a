/*
 * Moves rich edit content to and from memory through the EM_STREAMOUT and EM_STREAMIN callbacks.
 * streamOut and streamIn send the message with a pointer to the caller's struct as cookie, and the
 * control calls the matching callback chunk by chunk until the data ends or an error is returned.
 * The block filled by streamOut is CoTaskMem memory that is left to the caller.
 */
#include "brastow/richeditstream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/winapi.h"

DWORD EditStreamOutCallback(DWORD_PTR cookie, BYTE* bytes, LONG count, LONG* done) {
    auto* out = reinterpret_cast<_richEditStreamOut*>(cookie);
    if (!out) return 0;
    if (count < 0 || (count > 0 && !bytes)) return ERROR_INVALID_PARAMETER;
    void* grown = nullptr;
    // Keeps length + count within a LONG. With 2147483000 bytes held and 1000 more offered, grown
    // stays null and the out-of-memory path runs.
    if (out->length <= LONG_MAX - count)
        grown = out->buffer ? CoTaskMemRealloc(out->buffer, static_cast<size_t>(out->length) + count)
                            : CoTaskMemAlloc(count > 0 ? static_cast<size_t>(count) : 1);
    if (!grown) {
        // No partial block is left for a caller to write out.
        CoTaskMemFree(out->buffer);
        out->buffer = nullptr;
        out->length = 0;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    out->buffer = static_cast<char*>(grown);
    if (count > 0) std::memcpy(out->buffer + out->length, bytes, static_cast<size_t>(count));
    // length alone marks the end of the data; no terminating zero is written.
    out->length += count;
    if (done) *done = count;
    return 0;
}

DWORD EditStreamInCallback(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
    auto* in = reinterpret_cast<_richEditStreamIn*>(cookie);
    if (!in || !in->buffer) return 0;
    // With length 10 and position 8, a request for 4096 gives the last 2 bytes; the next call
    // gives 0, which ends the stream.
    LONG n = in->position < in->length ? std::min(std::max<LONG>(count, 0), in->length - in->position) : 0;
    if (n > 0) std::memcpy(buffer, in->buffer + in->position, static_cast<size_t>(n));
    in->position += n;
    if (done) *done = n;
    return 0;
}

namespace brastow::richstream {

UINT formatOf(const _richEditStreamIn& in) {
    if (!in.buffer || in.length <= 0) return SF_TEXT;
    // Nine bytes are just enough to find "rtf" at offset 6 at the latest; "{\rtf1" has it at 2.
    std::string_view head(in.buffer, static_cast<size_t>(std::min<LONG>(in.length, 9)));
    size_t at = head.find("rtf");
    return at != std::string_view::npos && at <= 6 ? SF_RTF : SF_TEXT;
}

BOOL streamOut(HWND control, _richEditStreamOut* out) {
    if (!out) return FALSE;
    // A rich edit sets the error itself; any other window leaves this one.
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(out), ERROR_INVALID_HANDLE, EditStreamOutCallback};
    LRESULT n = SendMessage(control, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&es));
    return n != 0 && es.dwError == 0 && out->buffer ? TRUE : FALSE;
}

LONG streamIn(HWND control, _richEditStreamIn* in, DWORD* error) {
    if (error) *error = ERROR_INVALID_PARAMETER;
    if (!in) return 0;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(in), ERROR_INVALID_HANDLE, EditStreamInCallback};
    LRESULT n = SendMessage(control, EM_STREAMIN, formatOf(*in), reinterpret_cast<LPARAM>(&es));
    if (error) *error = es.dwError;
    return static_cast<LONG>(n);
}

}  // namespace brastow::richstream
