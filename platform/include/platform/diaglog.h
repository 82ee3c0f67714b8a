// The platform's diagnostic log: what the system would otherwise leave
// unreported (caught database exceptions, refused figures, failed connects).
// Never a secret. One line per entry, stamped with the platform clock.
#pragma once
#include <string>

namespace plat::diag {
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string path();  // $XDG_STATE_HOME/kestrane40/platform.log
std::string text();  // whole file, for tests
// Text from outside (a host's listing line, a name) as it may be logged:
// bytes that do not print as \xNN.
std::string printable(const std::string& text);
}  // namespace plat::diag
