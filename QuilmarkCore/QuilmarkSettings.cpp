/*
 * Implements the password setters and the ladder-bit setter of the system block, and the holder's
 * lifetime. The constructor creates one system block and two context blocks, each starting with
 * its listed defaults, and the destructor deletes all three. The password setters share one
 * helper, so both texts follow the same truncation and termination rule.
 */
#include "QuilmarkCore/QuilmarkSettings.h"

#include <cstring>

#include "QuilmarkCore/Settings.h"

namespace {

// Copies at most SETTINGS_PASSWORD_SIZE - 1 characters and zero-fills the
// rest, so the field always holds a terminated text.
void storePassword(char (&field)[SETTINGS_PASSWORD_SIZE], const char* text)
{
    // Zero-filling first means that a null text leaves an empty password. It also means no byte of
    // a longer earlier password survives behind a shorter new one.
    std::memset(field, 0, sizeof field);
    if (text != nullptr)
        std::strncpy(field, text, sizeof field - 1);
}

}  // namespace

void QuilmarkSystemSettings::SetSystemAdminPassword(const char* text) { storePassword(AdminPassword, text); }

void QuilmarkSystemSettings::SetSystemAdvancedPassword(const char* text) { storePassword(AdvancedPassword, text); }

void QuilmarkSystemSettings::SetSystemLadderOrientation(uint8_t on)
{
    // Any nonzero argument sets the bit. Either way, the other bits of Camera are kept as they
    // were.
    if (on != 0)
        Camera = static_cast<int8_t>(Camera | SETTINGS_LADDER_BIT);
    else
        Camera = static_cast<int8_t>(Camera & ~SETTINGS_LADDER_BIT);
}

QuilmarkSettings::QuilmarkSettings()
    : systemSettings(new QuilmarkSystemSettings),
      contextSettings1(new QuilmarkContextSettings),
      contextSettings2(new QuilmarkContextSettings)
{
}

QuilmarkSettings::~QuilmarkSettings()
{
    delete systemSettings;
    delete contextSettings1;
    delete contextSettings2;
}
