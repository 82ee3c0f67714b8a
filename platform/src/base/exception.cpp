/*
 * Copies the message into the caller's buffer, cut to max - 1 characters and terminated.
 */
#include "platform/exception.h"

#include <cstring>

BOOL CException::GetErrorMessage(char* buf, UINT max, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!buf || max == 0) return FALSE;
    std::strncpy(buf, message_.c_str(), max - 1);
    buf[max - 1] = '\0';
    return TRUE;
}
