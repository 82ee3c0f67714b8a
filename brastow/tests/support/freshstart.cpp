// What the framework keeps for the whole process, set back before each test
// (see testsupport::onFreshStart): the log size limit, which the settings page
// and the log's own tests change.
#include "brastow/booklogfile.h"
#include "testsupport/testhome.h"

namespace {
const bool kRegistered = (testsupport::onFreshStart([] { bookLogFile::bookSetLogSize(1048576); }), true);
}  // namespace
