// Controls of the FTP dialog that its transfer code (dlgftptransfer.cpp)
// works too.
#pragma once

namespace brastow::ftp::dlgftp {
inline constexpr int kTransferList = 3062, kGet = 3050, kPut = 3049;
}  // namespace brastow::ftp::dlgftp
