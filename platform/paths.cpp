// The folders of the game's files (see paths.h).
#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_directory(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one; a stat that fails (missing
    // path, no permission) gives false.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An XDG variable's folder, or `fallback` below HOME.
std::string xdg_folder(const std::function<const char*(const char*)>& env, const char* variable,
                       const char* fallback) {
    const char* value = env(variable);
    // An empty or relative value is ignored, and the folder is placed below the home folder
    // instead.
    if (value != nullptr && value[0] == '/') return value;
    const char* home = env("HOME");
    std::string base;
    if (home != nullptr && home[0] == '/') {
        base = home;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        base = user->pw_dir;
    } else {
        base = "/tmp";
    }
    return base + "/" + fallback;
}

}  // namespace

std::string find_game_dir(const std::string& executable_dir) {
    // The build-tree layout is tried first, so a data/ beside the executable wins over an
    // installed one.
    if (is_directory(executable_dir + "/data")) return executable_dir;
    const std::string installed = executable_dir + "/../share/pelorix";
    if (is_directory(installed + "/data")) return installed;
    return executable_dir;
}

FilePlaces per_user_places(const std::string& game_dir,
                           const std::function<const char*(const char*)>& env) {
    FilePlaces places;
    places.game_dir = game_dir;
    // For example, with XDG_DATA_HOME unset and HOME=/home/a, this gives
    // /home/a/.local/share/pelorix.
    places.user_dir = xdg_folder(env, "XDG_DATA_HOME", ".local/share") + "/pelorix";
    places.config_dir = xdg_folder(env, "XDG_CONFIG_HOME", ".config") + "/pelorix";
    return places;
}

// The empty user and config folders make settings_path and screenshot_dir fall back to dir.
FilePlaces one_directory_places(const std::string& dir) { return FilePlaces{dir, "", ""}; }

std::string settings_path(const FilePlaces& places) {
    return (places.config_dir.empty() ? places.game_dir : places.config_dir) + "/settings.ini";
}

std::string screenshot_dir(const FilePlaces& places) {
    return places.user_dir.empty() ? places.game_dir : places.user_dir;
}
