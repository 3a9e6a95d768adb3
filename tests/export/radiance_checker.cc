/*
 * Checks Radiance scene and project texts line by line and reports the first problem as a string
 * that starts with its line number; an empty string means the text passed. The scene check
 * alternates between two states: with no header held, a line must open a primitive, and otherwise
 * its words join the pending arguments. After each argument line the whole pending list is parsed
 * again from its start, until the counts it announces are satisfied. The table of type rules
 * decides which types are known, which counts they accept and which of them later primitives may
 * name as modifier. Both checks fill the caller's output only on success, so a failed check leaves
 * it as it was.
 */
#include "export/radiance_checker.h"

#include <stdlib.h>

#include <set>
#include <sstream>

namespace {

// Argument counts one primitive type accepts; both real limits are inclusive. For polygon (9 to 1
// << 30, step 3), 12 reals pass, 10 fail on the step and 6 fall below the minimum. The step must
// be at least 1, since it is used as a divisor.
struct TypeRule {
    int strings;  // -1: any
    int reals_min, reals_max;
    int reals_step;  // reals must be a multiple of it
    bool modifier;   // a material or other modifier
};

// The table is built on the first call and shared afterwards. Its keys double as the list of known
// types, so a new type needs only a row here.
const std::map<std::string, TypeRule> &Rules() {
    static const std::map<std::string, TypeRule> rules = {
        {"polygon", {0, 9, 1 << 30, 3, false}}, {"sphere", {0, 4, 4, 1, false}},
        {"bubble", {0, 4, 4, 1, false}},        {"cone", {0, 8, 8, 1, false}},
        {"cup", {0, 8, 8, 1, false}},           {"cylinder", {0, 7, 7, 1, false}},
        {"tube", {0, 7, 7, 1, false}},          {"ring", {0, 8, 8, 1, false}},
        {"plastic", {0, 5, 5, 1, true}},        {"metal", {0, 5, 5, 1, true}},
        {"light", {0, 3, 3, 1, true}},          {"illum", {-1, 3, 3, 1, true}},
        {"glow", {0, 4, 4, 1, true}},           {"spotlight", {0, 7, 7, 1, true}},
        {"glass", {0, 3, 4, 1, true}},          {"trans", {0, 7, 7, 1, true}},
        {"dielectric", {0, 5, 5, 1, true}},     {"source", {0, 4, 4, 1, false}},
    };
    return rules;
}

// The whole word must be a number: "12x" stops at the x and fails. The empty word is refused
// first, because strtol would stop at its terminator and make it look like a valid 0.
bool Parse_Int(const std::string &word, long *value) {
    if (word.empty()) return false;
    char *end;
    *value = strtol(word.c_str(), &end, 10);
    return *end == '\0';
}

bool Parse_Real(const std::string &word, double *value) {
    if (word.empty()) return false;
    char *end;
    *value = strtod(word.c_str(), &end);
    return *end == '\0';
}

// Splits at any whitespace, so a trailing carriage return never ends up in a word.
std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

}  // namespace

// An empty type matches every type. The pointer refers into primitives, so it lasts only as long
// as that vector is neither changed nor destroyed.
const RadiancePrimitive *RadianceScene::Find(const std::string &identifier,
                                             const std::string &type) const {
    for (const RadiancePrimitive &p : primitives)
        if (p.identifier == identifier && (type.empty() || p.type == type)) return &p;
    return nullptr;
}

int RadianceScene::Count(const std::string &type) const {
    int n = 0;
    for (const RadiancePrimitive &p : primitives) n += p.type == type;
    return n;
}

std::string Check_Radiance_Scene(const std::string &text, RadianceScene *out) {
    // Words of argument lists, with their line numbers; header lines apart.
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::set<std::string> modifiers;
    RadianceScene scene;
    // Pending argument words of the current primitive.
    std::vector<std::pair<std::string, int>> words;
    std::vector<std::string> header;
    int header_line = 0;
    auto fail = [](int at, const std::string &what) {
        return "line " + std::to_string(at) + ": " + what;
    };

    // Parses the arguments of the pending primitive once enough words are in;
    // returns "" (done, or needs more with *more set) or an error.
    auto finish = [&](bool at_end, bool *more) -> std::string {
        *more = false;
        // Each call starts again at the first pending word, so running out of words needs no saved
        // position: the words stay and the next line's are added behind them.
        size_t at = 0;
        auto next = [&](std::string *w) {
            if (at >= words.size()) return false;
            *w = words[at++].first;
            return true;
        };
        std::string w;
        long strings, ints, reals;
        if (!next(&w)) {
            *more = true;
            return "";
        }
        // Counts are checked as soon as they are read, so a malformed or negative one fails at
        // once instead of waiting for more lines.
        if (!Parse_Int(w, &strings) || strings < 0)
            return fail(header_line, "bad string count " + w);
        for (long i = 0; i < strings; i++)
            if (!next(&w)) {
                *more = true;
                return "";
            }
        if (!next(&w)) {
            *more = true;
            return "";
        }
        if (!Parse_Int(w, &ints) || ints < 0) return fail(header_line, "bad integer count " + w);
        for (long i = 0; i < ints; i++) {
            long v;
            if (!next(&w)) {
                *more = true;
                return "";
            }
            if (!Parse_Int(w, &v)) return fail(header_line, "bad integer " + w);
        }
        if (!next(&w)) {
            *more = true;
            return "";
        }
        if (!Parse_Int(w, &reals) || reals < 0) return fail(header_line, "bad real count " + w);
        // Filled in here but stored only after all checks below have passed.
        RadiancePrimitive p;
        p.modifier = header[0];
        p.type = header[1];
        p.identifier = header[2];
        p.line = header_line;
        for (long i = 0; i < reals; i++) {
            double v;
            if (!next(&w)) {
                *more = true;
                return "";
            }
            if (!Parse_Real(w, &v)) return fail(header_line, "bad real " + w);
            p.reals.push_back(v);
        }
        // The last argument must also end its line. For a sphere, "0 0 4 1 2 3 0.5 9" uses seven
        // words, so the 9 is reported, with its own line number because arguments may run over
        // several lines.
        if (at != words.size())
            return fail(words[at].second,
                        "extra word " + words[at].first + " after " + p.identifier);
        (void)at_end;
        // The lookup cannot throw, since the header line was accepted only with a type found in
        // this table.
        const TypeRule &rule = Rules().at(p.type);
        if (rule.strings >= 0 && strings != rule.strings)
            return fail(header_line, p.type + " " + p.identifier + " takes " +
                                         std::to_string(rule.strings) + " strings");
        if (ints != 0) return fail(header_line, p.type + " takes no integers");
        if (reals < rule.reals_min || reals > rule.reals_max || reals % rule.reals_step != 0)
            return fail(header_line, p.type + " " + p.identifier + " cannot take " +
                                         std::to_string(reals) + " reals");
        // Registered only once complete, so a material cannot name itself as its modifier.
        if (rule.modifier) modifiers.insert(p.identifier);
        scene.primitives.push_back(p);
        // Emptying both lists makes the next line be read as a header; the main loop tells a
        // finished primitive from an unfinished one by the header alone.
        words.clear();
        header.clear();
        return "";
    };

    while (std::getline(in, line)) {
        number++;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        // Blank and comment lines are skipped before the state is looked at, so they may also
        // stand between the argument lines of a primitive.
        if (line[first] == '#') continue;
        if (line[first] == '!') return fail(number, "command line: " + line);
        if (header.empty()) {
            std::vector<std::string> h = Words(line);
            if (h.size() != 3) return fail(number, "a primitive line needs 3 words: " + line);
            if (!Rules().count(h[1])) return fail(number, "unknown type " + h[1]);
            if (h[0] != "void" && !modifiers.count(h[0]))
                return fail(number, "modifier " + h[0] + " used before it is defined");
            header = h;
            header_line = number;
            continue;
        }
        for (const std::string &w : Words(line)) words.push_back({w, number});
        bool more = false;
        std::string error = finish(false, &more);
        if (!error.empty()) return error;
    }
    // A header still held at the end of the text means its arguments never became complete.
    if (!header.empty()) return fail(header_line, "primitive " + header[2] + " is cut short");
    if (out) *out = scene;
    return "";
}

std::string Check_Radiance_Project(const std::string &text,
                                   std::map<std::string, std::string> *values) {
    static const std::set<std::string> names = {
        "AMBFILE", "DETAIL",      "EXPOSURE", "EYESEP", "illum",   "INDIRECT",   "materials",
        "mkillum", "objects",     "oconv",    "OCTREE", "OPTFILE", "PENUMBRAS",  "pfilt",
        "PICTURE", "QUALITY",     "RAWFILE",  "render", "REPORT",  "RESOLUTION", "scene",
        "UP",      "VARIABILITY", "view",     "ZFILE",  "ZONE"};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::map<std::string, std::string> found;
    while (std::getline(in, line)) {
        number++;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        // Only the first '=' separates, so a value may contain more of them.
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            return "line " + std::to_string(number) + ": no '=' in " + line;
        std::vector<std::string> name = Words(line.substr(0, equals));
        std::vector<std::string> value = Words(line.substr(equals + 1));
        if (name.size() != 1 || !names.count(name[0]))
            return "line " + std::to_string(number) + ": unknown variable in " + line;
        // Thanks to this check, every value handed back holds at least one word.
        if (value.empty()) return "line " + std::to_string(number) + ": no value in " + line;
        std::string joined;
        // Runs of whitespace become one space, so callers can compare values without regard to the
        // file's spacing.
        for (const std::string &w : value) joined += (joined.empty() ? "" : " ") + w;
        // A name given twice keeps its last value.
        found[name[0]] = joined;
    }
    if (values) *values = found;
    return "";
}
