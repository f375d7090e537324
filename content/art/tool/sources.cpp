// Reading the readable sources: the palette and the text-art files.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "art.h"

namespace art {

namespace {

// An empty or all-blank line gives no words; source_lines drops such lines, so callers can read
// the first word.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Trailing characters are rejected: "12x" uses only 2 of 3 characters and fails; every error names
// the file and line.
int to_int(const std::string& word, const std::string& where) {
    try {
        size_t used = 0;
        int v = std::stoi(word, &used);
        if (used != word.size()) throw std::invalid_argument(word);
        return v;
    } catch (const std::exception&) {
        throw ArtError(where + ": '" + word + "' is not a number");
    }
}

// Lines of a source file with their numbers; comments and blank lines dropped.
std::vector<std::pair<int, std::string>> source_lines(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ArtError("cannot read " + path);
    std::vector<std::pair<int, std::string>> lines;
    std::string line;
    int number = 0;
    // The count includes dropped lines, so error messages point at the real line in the file.
    while (std::getline(in, line)) {
        ++number;
        // Drops the carriage return of files with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // Lines whose first non-blank character is ';' are comments.
        if (first == std::string::npos || line[first] == ';') continue;
        // Strip leading and trailing blanks: art rows never hold blanks.
        size_t last = line.find_last_not_of(" \t");
        lines.emplace_back(number, line.substr(first, last - first + 1));
    }
    return lines;
}

}  // namespace

// ---------------------------------------------------------------------------

Palette Palette::load(const std::string& path) {
    Palette pal;
    std::set<int> used;
    // Checks that the index is in 0..255 and that neither the index nor the name was used before,
    // then stores the colour under both.
    auto define = [&](int index, const std::string& name, Rgb rgb, const std::string& where) {
        if (index < 0 || index > 255) throw ArtError(where + ": index out of 0..255");
        if (!used.insert(index).second) throw ArtError(where + ": index " + std::to_string(index) + " defined twice");
        if (pal.names_.count(name)) throw ArtError(where + ": name '" + name + "' defined twice");
        pal.entries_[size_t(index)] = rgb;
        pal.names_[name] = uint8_t(index);
    };
    // Colour values are limited to 0..63.
    auto component = [](const std::string& word, const std::string& where) {
        int v = to_int(word, where);
        if (v < 0 || v > 63) throw ArtError(where + ": colour value out of 0..63");
        return uint8_t(v);
    };
    for (const auto& [number, line] : source_lines(path)) {
        std::string where = path + ":" + std::to_string(number);
        auto w = split(line);
        // Expects the form: colour <index> <name> <red> <green> <blue>.
        if (w[0] == "colour" && w.size() == 6) {
            define(to_int(w[1], where), w[2], Rgb{component(w[3], where), component(w[4], where), component(w[5], where)},
                   where);
        } else if (w[0] == "ramp" && w.size() >= 4) {
            int first = to_int(w[1], where);
            int count = to_int(w[2], where);
            const std::string& name = w[3];
            std::vector<Rgb> stops;
            size_t i = 4;
            while (i < w.size()) {
                if (i + 3 > w.size()) throw ArtError(where + ": a stop needs red, green and blue");
                stops.push_back(Rgb{component(w[i], where), component(w[i + 1], where), component(w[i + 2], where)});
                i += 3;
                if (i < w.size()) {
                    if (w[i] != "/") throw ArtError(where + ": stops are separated by '/'");
                    ++i;
                }
            }
            // A ramp needs a count of at least 1; a count of 1 needs one stop, any larger count
            // needs two or more.
            if (count < 1 || stops.empty() || (count > 1 && stops.size() < 2))
                throw ArtError(where + ": a ramp needs a count and at least two stops");
            for (int k = 0; k < count; ++k) {
                Rgb c = stops[0];
                if (count > 1) {
                    // Position of entry k along the stops, rounded to the nearest value.
                    double t = double(k) * double(stops.size() - 1) / double(count - 1);
                    // The min keeps the last entry on the last pair of stops with f = 1. With 5
                    // entries and 3 stops, t = k/2: k = 3 gives s = 1, f = 0.5, halfway between
                    // stops 1 and 2; k = 4 gives t = 2, clamped to s = 1, f = 1, which is exactly
                    // the last stop.
                    size_t s = std::min(size_t(t), stops.size() - 2);
                    double f = t - double(s);
                    // Rounds to the nearest value: from 10 to 13 at f = 0.5 gives 11.5 + 0.5,
                    // which is 12.
                    auto mix = [f](uint8_t a, uint8_t b) { return uint8_t(double(a) + (double(b) - double(a)) * f + 0.5); };
                    c = Rgb{mix(stops[s].r, stops[s + 1].r), mix(stops[s].g, stops[s + 1].g),
                            mix(stops[s].b, stops[s + 1].b)};
                }
                // The entries are named name0 up to name(count-1) and fill the indices first
                // onward, each checked like a single colour.
                define(first + k, name + std::to_string(k), c, where);
            }
            pal.ramps_[name] = count;
        } else {
            throw ArtError(where + ": expected 'colour' or 'ramp'");
        }
    }
    return pal;
}

uint8_t Palette::index(const std::string& name) const {
    auto it = names_.find(name);
    if (it == names_.end()) throw ArtError("unknown colour '" + name + "'");
    return it->second;
}

int Palette::ramp_size(const std::string& name) const {
    auto it = ramps_.find(name);
    if (it == ramps_.end()) throw ArtError("unknown ramp '" + name + "'");
    return it->second;
}

// k is clamped to the ramp, so ramp("steel", 9) on an 8-entry ramp gives the index of "steel7",
// and a negative k gives entry 0.
uint8_t Palette::ramp(const std::string& name, int k) const {
    int n = ramp_size(name);
    return index(name + std::to_string(std::clamp(k, 0, n - 1)));
}

// Three bytes per entry, red, green, blue, in index order; run checks that the result is 768 bytes
// long.
std::vector<uint8_t> Palette::bytes() const {
    std::vector<uint8_t> out;
    out.reserve(768);
    for (const Rgb& c : entries_) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    return out;
}

// ---------------------------------------------------------------------------

TextArt TextArt::load(const std::string& path) {
    TextArt art;
    art.path_ = path;
    auto lines = source_lines(path);
    size_t i = 0;
    auto legend_line = [&](const std::vector<std::string>& w, size_t at, const std::string& where) {
        if (w.size() != at + 2 || w[at].size() != 1) throw ArtError(where + ": expected '<char> <colour>'");
        return std::pair<char, std::string>(w[at][0], w[at + 1]);
    };
    while (i < lines.size()) {
        const auto& [number, line] = lines[i];
        std::string where = path + ":" + std::to_string(number);
        auto w = split(line);
        // Later lines may be size, legend, variant or image; size must come before the first
        // image.
        if (w[0] == "size" && w.size() == 3) {
            art.width_ = to_int(w[1], where);
            art.height_ = to_int(w[2], where);
            ++i;
        } else if (w[0] == "legend") {
            art.legend_.insert(legend_line(w, 1, where));
            ++i;
        } else if (w[0] == "variant" && w.size() == 4) {
            art.variants_[w[1]].insert(legend_line(w, 2, where));
            ++i;
        } else if (w[0] == "image" && (w.size() == 2 || (w.size() == 4 && w[2] == "shades"))) {
            if (art.width_ <= 0 || art.height_ <= 0) throw ArtError(where + ": 'size' must come before the images");
            ArtImage img;
            img.name = w[1];
            if (w.size() == 4) img.shades = w[3];
            if (art.has(img.name)) throw ArtError(where + ": image '" + img.name + "' defined twice");
            ++i;
            // Legend lines right after an image line (first word "legend", longer than seven
            // characters) belong to that image only; the first other line starts its rows.
            while (i < lines.size() && split(lines[i].second)[0] == "legend" && lines[i].second.size() > 7) {
                img.legend.insert(legend_line(split(lines[i].second), 1, path + ":" + std::to_string(lines[i].first)));
                ++i;
            }
            // Each image takes exactly height_ rows of exactly width_ characters each.
            for (int r = 0; r < art.height_; ++r, ++i) {
                if (i >= lines.size()) throw ArtError(where + ": image '" + img.name + "' has too few rows");
                const std::string& row = lines[i].second;
                if (int(row.size()) != art.width_)
                    throw ArtError(path + ":" + std::to_string(lines[i].first) + ": row of " +
                                   std::to_string(row.size()) + " characters, expected " + std::to_string(art.width_));
                img.rows.push_back(row);
            }
            art.images_.push_back(std::move(img));
        } else {
            throw ArtError(where + ": expected 'size', 'legend', 'variant' or 'image'");
        }
    }
    return art;
}

bool TextArt::has(const std::string& name) const {
    return std::any_of(images_.begin(), images_.end(), [&](const ArtImage& a) { return a.name == name; });
}

const ArtImage& TextArt::raw(const std::string& name) const {
    for (const auto& a : images_)
        if (a.name == name) return a;
    throw ArtError(path_ + ": no image '" + name + "'");
}

std::vector<std::string> TextArt::names() const {
    std::vector<std::string> out;
    for (const auto& a : images_) out.push_back(a.name);
    return out;
}

Image TextArt::render(const std::string& name, const Palette& pal, const std::string& variant) const {
    const ArtImage& a = raw(name);
    // The file's legend is overridden by the variant's, and both are overridden by the image's own
    // legend.
    std::map<char, std::string> legend = legend_;
    if (!variant.empty()) {
        auto v = variants_.find(variant);
        if (v == variants_.end()) throw ArtError(path_ + ": no variant '" + variant + "'");
        for (const auto& [c, colour] : v->second) legend[c] = colour;
    }
    for (const auto& [c, colour] : a.legend) legend[c] = colour;

    Image img(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            char c = a.rows[size_t(y)][size_t(x)];
            auto it = legend.find(c);
            if (it == legend.end())
                throw ArtError(path_ + ": image '" + name + "' uses '" + std::string(1, c) + "', not in the legend");
            const std::string& colour = it->second;
            uint8_t index = 0;
            // "@3" with shades "gem" reads the colour "gem3"; without shades it is an error.
            if (colour[0] == '@') {
                if (a.shades.empty()) throw ArtError(path_ + ": image '" + name + "' has no shade ramp for " + colour);
                index = pal.index(a.shades + colour.substr(1));
            } else if (colour.size() > 4 && colour.compare(colour.size() - 4, 4, "*row") == 0) {
                index = pal.ramp(colour.substr(0, colour.size() - 4), y);
            } else {
                index = pal.index(colour);
            }
            img.at(x, y) = index;
        }
    }
    return img;
}

// True wherever the art character differs from background.
std::vector<std::vector<bool>> TextArt::mask(const std::string& name, char background) const {
    const ArtImage& a = raw(name);
    std::vector<std::vector<bool>> m(size_t(height_), std::vector<bool>(size_t(width_), false));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) m[size_t(y)][size_t(x)] = a.rows[size_t(y)][size_t(x)] != background;
    return m;
}

// Reads seven fixed file names from dir; the first one that fails stops the load with its path in
// the error.
Sources Sources::load(const std::string& dir) {
    Sources s;
    s.pal = Palette::load(dir + "/palette.txt");
    s.font8x7 = TextArt::load(dir + "/font8x7.txt");
    s.font6x5 = TextArt::load(dir + "/font6x5.txt");
    s.digits = TextArt::load(dir + "/digits16x11.txt");
    s.tiles = TextArt::load(dir + "/tiles.txt");
    s.pointer = TextArt::load(dir + "/pointer.txt");
    s.logo = TextArt::load(dir + "/logo.txt");
    return s;
}

}  // namespace art
