// What the headless side offers the port's tests beyond platform.h.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct SpeakerChange {
    uint64_t time_ns;
    unsigned hz;  // 0: off
};

// Every speaker change of the run, in order.
const std::vector<SpeakerChange>& headless_speaker_log();

// Runs `action` on the game's thread when virtual time reaches `time_ms`
// (from inside whatever platform call the game is making then).  It counts as
// an event of the script.  Call after i_init.
void headless_at(uint64_t time_ms, std::function<void()> action);

// Runs `session` in place of the command shell, while the game waits for it
// (in text mode, its tick routine removed); the session may let virtual time
// pass (i_delay_ms) and look at the machine.  Call after i_init.
void headless_shell_session(std::function<void()> session);
