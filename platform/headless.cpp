// The headless side: no window and no sound; a virtual clock that moves only
// inside platform calls; input from a script; screenshots on demand.  The
// same script gives the same frames and files, byte for byte.
#include "platform/headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/host_files.h"
#include "platform/machine.h"
#include "platform/png_write.h"
#include "platform/script.h"

namespace machine {
namespace {

// A key held by KEY_DOWN types once at its press, repeats first 500 ms later, then every 33 ms
// until its KEY_UP.
constexpr uint64_t kTypematicDelayNs = 500 * NS_PER_MS;
constexpr uint64_t kTypematicRateNs = 33 * NS_PER_MS;
constexpr uint64_t kRunOutNs = 10'000 * NS_PER_MS;  // the run ends this long after the last event

// One queued entry: when the callback is set it runs in place of the event, which then carries
// only its time.
struct Action {
    ScriptEvent event;
    std::function<void()> callback;  // a test's action, when set
};

class HeadlessBackend;
// Set by make_headless_backend and cleared by the destructor only while it still points at that
// backend, so headless_at does nothing when no headless backend is live.
HeadlessBackend* g_headless = nullptr;
std::vector<SpeakerChange> g_speaker_log;
std::function<void()> g_shell_session;  // a test's stand-in for the shell, when set

class HeadlessBackend final : public Backend {
public:
    // Events go in one by one in script order, and the multimap keeps equal times in insertion
    // order, so same-time events run as written.
    HeadlessBackend(const std::vector<ScriptEvent>& events, std::string start_dir, bool shows_frames)
        : shows_frames_(shows_frames), start_dir_(std::move(start_dir)) {
        for (const ScriptEvent& event : events) add(event);
    }
    ~HeadlessBackend() override {
        if (g_headless == this) g_headless = nullptr;
    }

    // Turns milliseconds into queue times and pushes the run's end to 10 s past the latest event.
    // A CLICK becomes a move and a press of button 1 at its time and a release 100 ms later: a
    // click at 2000 ms queues at 2.0 s, 2.0 s and 2.1 s, and the end becomes at least 12.1 s.
    void add(const ScriptEvent& event, std::function<void()> callback = {}) {
        uint64_t t = event.time_ms * NS_PER_MS;
        if (event.kind == ScriptEvent::CLICK) {
            ScriptEvent move = event, press = event, release = event;
            move.kind = ScriptEvent::MOUSE;
            press.kind = ScriptEvent::PRESS;
            press.button = 1;
            release.kind = ScriptEvent::RELEASE;
            release.button = 1;
            release.time_ms += 100;
            queue_.emplace(t, Action{move, {}});
            queue_.emplace(t, Action{press, {}});
            queue_.emplace(t + 100 * NS_PER_MS, Action{release, {}});
            end_ns_ = std::max(end_ns_, t + 100 * NS_PER_MS + kRunOutNs);
            return;
        }
        queue_.emplace(t, Action{event, std::move(callback)});
        end_ns_ = std::max(end_ns_, t + kRunOutNs);
    }

    // Handles, oldest first, everything due at or before `now` from three sources: queued actions,
    // key repeats and the end of the run.
    void poll_input(uint64_t now) override {
        for (;;) {
            uint64_t next = next_input_ns();
            if (next > now) return;
            // The run ends only when the end time is strictly earlier than any queued action or
            // repeat, so those that fall at the same moment still run first.
            if (next == end_ns_ && next < queue_time() && next < repeat_time()) i_exit(0);
            if (repeat_time() == next) {
                auto it = held_.begin();
                // One held key per pass: the first in key-word order whose repeat is due now;
                // others due at the same time come on the next turns of the loop.
                for (; it != held_.end() && it->second != next; ++it) {}
                push_key_word(it->first, true);
                it->second += kTypematicRateNs;
                continue;
            }
            auto it = queue_.begin();
            // Taken out of the queue before it runs, because a callback may call add and change
            // queue_.
            Action action = std::move(it->second);
            queue_.erase(it);
            run(action, next);
        }
    }

    // The end time is included so a blocking wait wakes at it and the run exits even when nothing
    // else is due.
    uint64_t next_input_ns() override { return std::min({queue_time(), repeat_time(), end_ns_}); }
    uint64_t sync(uint64_t now) override { return now; }
    // Virtual time: the wait reaches its target at once, with no real delay.
    uint64_t wait(uint64_t, uint64_t until) override { return until; }
    bool shows_frames() const override { return shows_frames_; }
    void present() override {}
    void speaker(uint64_t now, unsigned hz) override { g_speaker_log.push_back({now, hz}); }
    void warp_pointer(int, int) override {}
    // No terminal here: a test may stand in for the player at the shell.
    bool run_shell() override {
        // Always reports false, whether or not a session is set.
        if (g_shell_session) g_shell_session();
        return false;
    }

private:
    const bool shows_frames_;  // tests: track frames as a window does
    uint64_t queue_time() const { return queue_.empty() ? NEVER : queue_.begin()->first; }
    uint64_t repeat_time() const {
        uint64_t t = NEVER;
        for (const auto& [word, next] : held_) t = std::min(t, next);
        return t;
    }

    // Only the events that change input or write files get here; CLICK never does, since add
    // splits it.
    void run(Action& action, uint64_t now) {
        if (action.callback) {
            action.callback();
            return;
        }
        const ScriptEvent& e = action.event;
        switch (e.kind) {
            case ScriptEvent::KEY: push_key_word(e.key_word); break;
            case ScriptEvent::KEY_DOWN:
                push_key_word(e.key_word);
                // A second KEY_DOWN of a held key restarts its repeat delay from now.
                held_[e.key_word] = now + kTypematicDelayNs;
                break;
            case ScriptEvent::KEY_UP: held_.erase(e.key_word); break;
            case ScriptEvent::MOUSE: host_pointer_moved(e.x, e.y); break;
            case ScriptEvent::PRESS:
                // `buttons_` is a bit mask of all buttons down; the machine gets the whole mask
                // each time.
                buttons_ = static_cast<uint16_t>(buttons_ | e.button);
                host_buttons(buttons_);
                break;
            case ScriptEvent::RELEASE:
                buttons_ = static_cast<uint16_t>(buttons_ & ~e.button);
                host_buttons(buttons_);
                break;
            case ScriptEvent::SHOT: shot(e.file); break;
            case ScriptEvent::QUIT: i_exit(0);
            case ScriptEvent::CLICK: break;  // expanded when added
            case ScriptEvent::FOCUS_LOST: host_focus_lost(); break;
        }
    }

    void shot(const std::string& file) {
        // One RGB triple per pixel; static, so the large buffer is not on the stack.
        static uint8_t rgb[SCREEN_BYTES * 3];
        render_rgb(rgb);
        std::string path = file;
        // A relative name is taken from the start folder when one is given; an absolute name, or
        // any name without a start folder, is used as written.
        if (!file.empty() && file[0] != '/' && !start_dir_.empty()) path = start_dir_ + "/" + file;
        // A picture the script asked for and did not get fails the run.
        std::string error;
        if (!write_png_rgb(path, SCREEN_WIDTH, SCREEN_HEIGHT, rgb, PngCreate::REPLACE, &error)) {
            i_warn(("cannot write the screenshot " + error).c_str());
            i_exit(1);
        }
    }

    std::multimap<uint64_t, Action> queue_;  // in time order, then in script order
    std::map<uint16_t, uint64_t> held_;      // keys held down: word -> next repeat
    uint64_t end_ns_ = kRunOutNs;
    uint16_t buttons_ = 0;
    std::string start_dir_;
};

// Reads a whole script file: a regular file only (a directory, /dev/zero or
// a FIFO is refused, never read forever), at most kMaxScriptBytes.
bool read_script_file(const std::string& path, std::string& text, std::string& error) {
    // 64 << 20 bytes is 64 MiB.
    constexpr off_t kMaxScriptBytes = 64 << 20;
    std::string why;
    bool missing = false;
    int fd = open_regular_file(path, why, missing);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (fd >= 0 && st.st_size > kMaxScriptBytes) why = "larger than 64 MiB";
    else if (fd >= 0) {
        text.assign(static_cast<size_t>(st.st_size), '\0');
        // `read_whole` returns fewer bytes than asked when the file ends early and -1 on an error;
        // both fail here.
        if (read_whole(fd, text.data(), text.size()) != static_cast<long>(text.size())) why = "cannot read it whole";
    }
    // The descriptor is closed on every path once it opened, before any error is returned.
    if (fd >= 0) close(fd);
    // A failed open leaves its reason in `why` as well, so this single check covers open, stat,
    // size and read.
    if (!why.empty()) {
        error = "cannot read the script \"" + path + "\": " + why;
        return false;
    }
    return true;
}

}  // namespace

// Inline script text is used unless a script path is given, in which case the file's text replaces
// it; read and parse failures both return error code 2.
std::unique_ptr<Backend> make_headless_backend(const PlatformOptions& options, std::string& error,
                                               int& error_code) {
    std::string text = options.script_text;
    if (!options.script_path.empty() && !read_script_file(options.script_path, text, error)) {
        error_code = 2;
        return nullptr;
    }
    std::vector<ScriptEvent> events;
    if (!parse_script(text, events, error)) {
        error_code = 2;
        return nullptr;
    }
    // A fresh backend starts with an empty speaker log and no shell session, so nothing carries
    // over from an earlier run.
    g_speaker_log.clear();
    g_shell_session = nullptr;
    auto backend = std::make_unique<HeadlessBackend>(events, options.start_dir, options.headless_shows_frames);
    g_headless = backend.get();
    return backend;
}

}  // namespace machine

const std::vector<SpeakerChange>& headless_speaker_log() { return machine::g_speaker_log; }

// The action is queued like a script event, so it too moves the end of the run to 10 s past its
// time.
void headless_at(uint64_t time_ms, std::function<void()> action) {
    if (machine::g_headless == nullptr) return;
    ScriptEvent event;
    event.time_ms = time_ms;
    machine::g_headless->add(event, std::move(action));
}

void headless_shell_session(std::function<void()> session) { machine::g_shell_session = std::move(session); }
