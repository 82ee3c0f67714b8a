/*
 * Reads engine settings as text from the profile, each with a default for a missing key.
 */
#include "engineprofile.h"

#include <cstdlib>

#include "platform/profile.h"

namespace brastow::engine {

std::string profileText(const char* key, const char* defaultValue) {
    char buffer[4095];
    ::GetProfileString("brastow40", key, defaultValue, buffer, sizeof buffer);
    return buffer;
}

unsigned int decimalPlaces() {
    // Text without a leading number gives 0, as does a negative value.
    const int places = std::atoi(profileText("DecimalPlaces", "2").c_str());
    return places < 0 ? 0u : static_cast<unsigned int>(places);
}

}  // namespace brastow::engine
