/*
 * Binds the settings file's three slots to Windows, by position.
 */
#include "platform/profile_platform.h"

ProfilePlatform ProfileApi = {
    ::GetPrivateProfileStringW,
    ::WritePrivateProfileStringW,
    ::DeleteFileW,
};
