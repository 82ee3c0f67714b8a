// The one place where the system's Windows-1252 text meets Qt's Unicode.
#pragma once
#include <QString>
#include <string>
#include <string_view>

#include "platform/cp1252.h"
#include "platform/winapi.h"

namespace plat::desktop {

inline QString toQt(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (unsigned char b : text) out.append(QChar(static_cast<char16_t>(plat::cp1252::toUnicode(b))));
    return out;
}

// Characters without a Windows-1252 form become '?'.
inline std::string fromQt(const QString& text) { return plat::cp1252::fromUtf8(text.toUtf8().toStdString()); }

// A window's text as the model holds it.
inline std::string windowText(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    std::string s(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    int got = n > 0 ? GetWindowText(hwnd, s.data(), n + 1) : 0;
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

// A control's label without Windows' mnemonic marks ("&Name" shows "Name",
// "&&" one "&"), for widgets that show text as it stands.
inline QString withoutMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out.append(u'&');
                ++i;
            }
            continue;
        }
        out.append(text[i]);
    }
    return out;
}

}  // namespace plat::desktop
