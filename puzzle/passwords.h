// Level passwords: every fifth level has a word that starts a later game there.
#pragma once

#include <cstdint>

constexpr int PASSWORD_COUNT = 19;
constexpr int PASSWORD_MAX_LETTERS = 13;

// Entry k belongs to level index 5 * (k + 1).
extern const char* const PasswordTable[PASSWORD_COUNT];

// Matches the typed password against the table: on a match the game starts
// at that entry's level, and its own notice is skipped once.
int16_t look_up_password();
// At a level start: shows the level's password (every fifth level) and waits
// for a key.
int16_t show_password_notice();
