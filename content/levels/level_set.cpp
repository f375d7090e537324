// Reading, writing and checking the level set.
#include "content/levels/level_set.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace levels {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so text with Windows line endings reads
// the same; a line of only blanks becomes "".
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string at_line(int line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

// Reads line by line as a small state machine: a "level" line opens a new Level, up to ten rows
// fill its target, and one "solution" line closes it. `levels` is cleared but `errors` is not, so
// messages already in it also make the result false.
bool parse_level_set(const std::string& text, std::vector<Level>& levels, std::vector<std::string>& errors) {
    levels.clear();
    std::istringstream in(text);
    std::string raw;
    int line_number = 0;
    Level* current = nullptr;
    int rows_read = 0;
    bool have_solution = false;

    // Reports the open level's missing rows or missing solution. It runs at each new "level" line
    // and once at the end, so the message carries that later line's number, not the level's own.
    auto finish = [&](int line) {
        if (!current) return;
        if (rows_read != ROWS)
            errors.push_back(at_line(line) + "level " + std::to_string(current->index) + " has " +
                             std::to_string(rows_read) + " rows, not " + std::to_string(ROWS));
        else if (!have_solution)
            errors.push_back(at_line(line) + "level " + std::to_string(current->index) + " has no solution line");
    };

    while (std::getline(in, raw)) {
        ++line_number;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "level") {
            finish(line_number);
            std::string index_text;
            words >> index_text;
            Level level;
            level.line = line_number;
            // std::stoi accepts a leading number and stops at the first other character, so `used`
            // turns "12a" into an error; an empty index throws too. A bad index still opens a
            // level with index 0, so its rows and solution parse without a cascade of further
            // errors.
            try {
                size_t used = 0;
                level.index = std::stoi(index_text, &used);
                if (used != index_text.size()) throw std::invalid_argument(index_text);
            } catch (const std::exception&) {
                errors.push_back(at_line(line_number) + "level needs a number, found '" + index_text + "'");
            }
            std::string name;
            std::getline(words, name);
            level.name = trim(name);
            levels.push_back(level);
            // Set again after every push_back, since growing the vector can move its elements.
            current = &levels.back();
            rows_read = 0;
            have_solution = false;
        } else if (keyword == "solution") {
            // A level takes one solution, and only once all ten rows are in.
            if (!current || rows_read != ROWS || have_solution) {
                errors.push_back(at_line(line_number) + "a solution line belongs after a level's ten rows");
                continue;
            }
            have_solution = true;
            std::string name;
            while (words >> name) {
                const int cell = parse_cell_name(name);
                // A bad cell name is reported and skipped; the other moves are kept.
                if (cell < 0) {
                    errors.push_back(at_line(line_number) + "'" + name + "' is not a cell (a0 .. g9)");
                    continue;
                }
                current->solution.push_back(static_cast<uint8_t>(cell));
            }
            if (current->solution.empty()) errors.push_back(at_line(line_number) + "the solution is empty");
        } else {
            // Any other line counts as a row, and is refused before the first level, after the
            // solution or past the tenth row.
            if (!current || have_solution || rows_read >= ROWS) {
                errors.push_back(at_line(line_number) + "unexpected line '" + line + "'");
                continue;
            }
            if (line.size() != static_cast<size_t>(COLUMNS)) {
                errors.push_back(at_line(line_number) + "a row has " + std::to_string(COLUMNS) + " characters");
                // A row of the wrong length still counts, so later rows keep their places and
                // finish adds no row-count error as well.
                ++rows_read;
                continue;
            }
            for (int c = 0; c < COLUMNS; ++c) {
                const char ch = line[static_cast<size_t>(c)];
                uint8_t value = 0;
                // Any other character is reported and stored as 0, like '.'.
                if (ch >= '1' && ch <= '5')
                    value = static_cast<uint8_t>(ch - '0');
                else if (ch != '.')
                    errors.push_back(at_line(line_number) + "'" + std::string(1, ch) +
                                     "' is not a cell value ('.' or 1..5)");
                current->target[cell_index(c, rows_read)] = value;
            }
            ++rows_read;
        }
    }
    // Closes the last level of the text.
    finish(line_number);
    return errors.empty();
}

std::string format_moves(const std::vector<uint8_t>& moves) {
    std::string s;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i) s += ' ';
        s += cell_name(moves[i]);
    }
    return s;
}

// Writes the header, rows and solution in the form parse_level_set reads; comment lines are not
// written, and an empty name leaves just the index.
std::string format_level(const Level& level) {
    std::string s = "level " + std::to_string(level.index);
    if (!level.name.empty()) s += " " + level.name;
    s += '\n';
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            const uint8_t v = level.target[cell_index(c, r)];
            s += v == 0 ? '.' : static_cast<char>('0' + v);
        }
        s += '\n';
    }
    s += "solution " + format_moves(level.solution) + "\n";
    return s;
}

// Bit 0 mirrors columns and bit 1 mirrors rows, so 3 is the half turn. With seven columns, bit 0
// sends column 0 to 6 and keeps column 3 in place.
Board transform(const Board& board, int symmetry) {
    Board out{};
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            const int tc = (symmetry & 1) ? COLUMNS - 1 - c : c;
            const int tr = (symmetry & 2) ? ROWS - 1 - r : r;
            out[cell_index(tc, tr)] = board[cell_index(c, r)];
        }
    return out;
}

// The four images map onto each other under these transforms, so a board and any of its images get
// the same smallest board under Board's ordering, which makes it usable as a key.
Board canonical(const Board& board) {
    Board best = board;
    for (int s = 1; s < 4; ++s) best = std::min(best, transform(board, s));
    return best;
}

std::vector<std::string> check_level_set(const std::vector<Level>& levels) {
    std::vector<std::string> problems;
    if (levels.size() != static_cast<size_t>(LEVEL_COUNT))
        problems.push_back("the set has " + std::to_string(levels.size()) + " levels, not " +
                           std::to_string(LEVEL_COUNT));
    std::map<Board, int> seen;
    std::map<std::string, int> names;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        const std::string where = at_line(level.line) + "level " + std::to_string(level.index) + ": ";
        // A level's index must equal its place in the file, counting from 0.
        if (level.index != static_cast<int>(i))
            problems.push_back(where + "out of order (expected level " + std::to_string(i) + ")");
        for (uint8_t v : level.target)
            if (v > MAX_VALUE) {
                problems.push_back(where + "a target value above " + std::to_string(MAX_VALUE));
                break;
            }
        if (is_empty(level.target)) problems.push_back(where + "the target is empty");
        if (level.name.empty()) problems.push_back(where + "no name");
        // The first level with a name keeps it; an empty name is reported only once, as "no name".
        const auto [named, first_name] = names.emplace(level.name, level.index);
        if (!first_name && !level.name.empty())
            problems.push_back(where + "the name '" + level.name + "' is taken by level " + std::to_string(named->second));
        const auto [it, fresh] = seen.emplace(canonical(level.target), level.index);
        if (!fresh)
            problems.push_back(where + "the same puzzle as level " + std::to_string(it->second) +
                               " (equal, or equal mirrored or turned)");
        // first_match must be exactly the last move. For five moves that first match after the
        // third, the message reads "after move 3 of 5".
        const ReplayFigures f = replay(level.solution, level.target);
        const int last = static_cast<int>(level.solution.size()) - 1;
        if (f.first_match < 0)
            problems.push_back(where + "the solution does not reach the target");
        else if (f.first_match != last)
            problems.push_back(where + "the solution reaches the target after move " +
                               std::to_string(f.first_match + 1) + " of " + std::to_string(last + 1));
    }
    return problems;
}

// Starts all zero, so unused header bytes, the reserved byte of each cell and the records of any
// missing levels stay 0; levels past LEVEL_COUNT are left out.
std::vector<uint8_t> level_file_bytes(const std::vector<Level>& levels) {
    std::vector<uint8_t> bytes(LEVEL_FILE_BYTES, 0);
    // The game keeps the header but never reads it: a name and a version.
    const char header[] = "PELORIX LEVELS 1.0";
    static_assert(sizeof header <= LEVEL_FILE_HEADER_BYTES);
    // sizeof header counts the terminating zero byte as well.
    std::memcpy(bytes.data(), header, sizeof header);
    // Each value goes to the odd byte of its cell: with 70 cells a record is 140 bytes, so level 1
    // cell 0 is byte 24 + 140 + 1 = 165.
    for (size_t i = 0; i < levels.size() && i < static_cast<size_t>(LEVEL_COUNT); ++i)
        for (int cell = 0; cell < CELLS; ++cell)
            bytes[LEVEL_FILE_HEADER_BYTES + LEVEL_RECORD_BYTES * i + 2 * static_cast<size_t>(cell) + 1] =
                levels[i].target[static_cast<size_t>(cell)];
    return bytes;
}

bool read_text_file(const std::string& path, std::string& text) {
    // Binary mode reads the bytes as stored; carriage returns stay in the text for trim to remove.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool write_binary_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    // A failed open or write returns before this point, so `path` itself is not touched.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace levels
