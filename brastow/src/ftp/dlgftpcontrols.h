// Controls of the FTP dialog that its transfer code (dlgftptransfer.cpp)
// works too, and of the progress window (dlgftpprogress.rc), which the
// host waits (hostwait.cpp) show as well.
#pragma once

namespace brastow::ftp::dlgftp {
inline constexpr int kTransferList = 3062, kGet = 3050, kPut = 3049;
}  // namespace brastow::ftp::dlgftp

namespace brastow::ftp::progress {
inline constexpr int kTemplate = 1009;
inline constexpr int kFrom = 3045, kTo = 3046, kBar = 3047, kFrame = 3048, kTransfer = 3051, kCancelTransfer = 3052;
}  // namespace brastow::ftp::progress
