/*
 * Judges exported RIB and Rayshade text without running a renderer and returns the complaints, an
 * empty list meaning that none were found. Tokens cuts either format into one vector closed by an
 * END_OF_TEXT token, and a reader walks that vector by index while adding to the error list its
 * caller owns. Check_RIB works from a table of requests and then checks nesting, handles and
 * geometry; Check_Rayshade descends recursively through statements and objects. Names and handles
 * are gathered as they are met, so a definition has to stand before its use. Both go on after an
 * error, so one mistake can give several messages.
 */
#include "export/format_checkers.h"

#include <ctype.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// ---- tokens shared by both formats ----

enum TokenKind { WORD, NUMBER, STRING_TOKEN, OPEN, CLOSE, END_OF_TEXT };

// The value has a meaning for NUMBER alone and is 0 or unused otherwise. A string's text is held
// without its quotes and with its escapes resolved; line counts from 1 and is where the token
// starts.
struct Token {
    TokenKind kind;
    std::string text;
    double value;
    int line;
};

// True when strtod uses up the whole text, so "1e5" is a number and "12abc" is a word. *value is
// written on success only.
bool Is_Number_Text(const std::string &s, double *value) {
    if (s.empty()) return false;
    char *end = NULL;
    double v = strtod(s.c_str(), &end);
    // This test also refuses text with no number at all: strtod then leaves end at the start, on a
    // character that is not the terminator.
    if (*end != '\0') return false;
    // strtod takes "inf" and "nan": no renderer does.
    for (char c : s)
        if (isalpha((unsigned char)c) && c != 'e' && c != 'E') return false;
    *value = v;
    return true;
}

// Cuts the text into words, numbers, strings and brackets. RIB comments run
// from "#" to the end of the line; Rayshade goes through the C preprocessor,
// so it has "/* */" comments and "#" lines.
std::vector<Token> Tokens(const std::string &text, bool rayshade,
                          std::vector<std::string> *errors) {
    // Every turn of the loop below moves i forward or leaves the loop, and whatever goes wrong is
    // reported without giving up the tokens found so far.
    std::vector<Token> out;
    size_t i = 0, n = text.size();
    int line = 1;
    bool line_start = true;
    while (i < n) {
        char c = text[i];
        if (c == '\n') {
            line++;
            line_start = true;
            i++;
            continue;
        }
        if (isspace((unsigned char)c)) {
            i++;
            continue;
        }
        // White space leaves line_start set, so an indented "#" line still counts for Rayshade,
        // while a "#" after a token on the same line becomes part of a word there.
        if (c == '#' && (!rayshade || line_start)) {
            while (i < n && text[i] != '\n') i++;
            // The newline itself is left in place, so the top of the loop counts it and marks the
            // start of a line.
            continue;
        }
        line_start = false;
        if (rayshade && c == '/' && i + 1 < n && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            // The rest of the text is inside the comment, so reading stops here; the closing token
            // is still added below and the parser can run on what came before.
            if (end == std::string::npos) {
                errors->push_back("line " + std::to_string(line) + ": comment never closed");
                break;
            }
            // The jump past the comment skips the newline branch above, so its lines are counted
            // here to keep later messages on the right line.
            for (size_t k = i; k < end; k++)
                if (text[k] == '\n') line++;
            i = end + 2;
            continue;
        }
        Token t;
        t.line = line;
        t.value = 0;
        if (c == '"') {
            std::string s;
            i++;
            bool closed = false;
            while (i < n) {
                // A backslash keeps the next character as it stands: \" gives a quote that does
                // not end the string, and \n gives the letter n.
                if (text[i] == '\\' && i + 1 < n) {
                    s += text[i + 1];
                    i += 2;
                    continue;
                }
                if (text[i] == '"') {
                    closed = true;
                    i++;
                    break;
                }
                // A string may not run over a line end. Stopping before the newline leaves it to
                // be counted, and the text so far still becomes a token, so the parser sees an
                // argument in its place.
                if (text[i] == '\n') break;
                s += text[i++];
            }
            if (!closed)
                errors->push_back("line " + std::to_string(line) + ": string never closed");
            t.kind = STRING_TOKEN;
            t.text = s;
        } else if (!rayshade && (c == '[' || c == ']')) {
            t.kind = c == '[' ? OPEN : CLOSE;
            t.text = std::string(1, c);
            i++;
        } else {
            size_t start = i;
            // The first character is no space, quote, bracket of RIB or comment start, all handled
            // above, so this takes at least one character and the outer loop advances. "[1 2]"
            // becomes four tokens in RIB, while in Rayshade a bracket stays part of the word.
            while (i < n && !isspace((unsigned char)text[i]) && text[i] != '"' &&
                   (rayshade || (text[i] != '[' && text[i] != ']')) &&
                   !(rayshade && text[i] == '/' && i + 1 < n && text[i + 1] == '*'))
                i++;
            t.text = text.substr(start, i - start);
            t.kind = Is_Number_Text(t.text, &t.value) ? NUMBER : WORD;
        }
        out.push_back(t);
    }
    // The parsers' loops stop at this token in place of a bounds check, so the vector must never
    // be without it.
    Token end;
    end.kind = END_OF_TEXT;
    end.value = 0;
    end.line = line;
    out.push_back(end);
    return out;
}

std::string At(const Token &t) { return "line " + std::to_string(t.line) + ": "; }

// ---- RIB ----

// A request's value: a number, a string, or a bracketed array of either.
struct Value {
    bool is_array = false;
    bool strings = false;
    std::vector<double> numbers;
    std::vector<std::string> texts;
    // The strings flag decides which vector is counted, and the other one is ignored. An empty
    // array counts as numbers, with a count of 0.
    size_t Count() const { return strings ? texts.size() : numbers.size(); }
};

// Positional argument kinds: N number, S string, A number array (any
// length), 3 a colour (three numbers or an array of three), 1..16 arrays of
// that many numbers are written as digits in a string of their own.
struct RibRequest {
    // A request is read in a fixed order: the matrix, the lettered arguments, then the parameters.
    // With "SN" and parameters, LightSource "pointlight" 1 "intensity" [30] fits: a string, a
    // number and one name with its value.
    const char *name;
    const char *arguments;  // one letter per argument: N, S, A, C (colour)
    bool parameters;        // a parameter list follows
    int matrix;             // an array of this many numbers comes first (0: none)
};

// A request without a row here is reported as unknown, so a back end that writes a new one needs a
// row. The checks in Check_RIB index the arguments by position and rely on these letters: Format
// may read two numbers because its row says "NNN".
const RibRequest rib_requests[] = {
    {"Display", "SSS", true, 0},
    {"Format", "NNN", false, 0},
    {"Projection", "S", true, 0},
    {"FrameAspectRatio", "N", false, 0},
    {"ScreenWindow", "NNNN", false, 0},
    {"Clipping", "NN", false, 0},
    {"PixelSamples", "NN", false, 0},
    {"ShadingRate", "N", false, 0},
    {"Exposure", "NN", false, 0},
    {"Option", "S", true, 0},
    {"Declare", "SS", false, 0},
    {"Transform", "", false, 16},
    {"ConcatTransform", "", false, 16},
    {"Identity", "", false, 0},
    {"Translate", "NNN", false, 0},
    {"Rotate", "NNNN", false, 0},
    {"Scale", "NNN", false, 0},
    {"Skew", "NNNNNNN", false, 0},
    {"WorldBegin", "", false, 0},
    {"WorldEnd", "", false, 0},
    {"FrameBegin", "N", false, 0},
    {"FrameEnd", "", false, 0},
    {"AttributeBegin", "", false, 0},
    {"AttributeEnd", "", false, 0},
    {"TransformBegin", "", false, 0},
    {"TransformEnd", "", false, 0},
    {"SolidBegin", "S", false, 0},
    {"SolidEnd", "", false, 0},
    {"ObjectBegin", "N", false, 0},
    {"ObjectEnd", "", false, 0},
    {"ObjectInstance", "N", false, 0},
    {"LightSource", "SN", true, 0},
    {"AreaLightSource", "SN", true, 0},
    {"Illuminate", "NN", false, 0},
    {"Attribute", "S", true, 0},
    {"Color", "C", false, 0},
    {"Opacity", "C", false, 0},
    {"Surface", "S", true, 0},
    {"Displacement", "S", true, 0},
    {"Atmosphere", "S", true, 0},
    {"Interior", "S", true, 0},
    {"Exterior", "S", true, 0},
    {"Sides", "N", false, 0},
    {"ReverseOrientation", "", false, 0},
    {"Orientation", "S", false, 0},
    {"Sphere", "NNNN", true, 0},
    {"Cylinder", "NNNN", true, 0},
    {"Cone", "NNN", true, 0},
    {"Disk", "NNN", true, 0},
    {"Torus", "NNNNN", true, 0},
    {"Hyperboloid", "NNNNNNN", true, 0},
    {"Paraboloid", "NNNN", true, 0},
    {"Polygon", "", true, 0},
    {"PointsPolygons", "AA", true, 0},
    {"Patch", "S", true, 0},
    {"TextureCoordinates", "NNNNNNNN", false, 0},
    {"CoordinateSystem", "S", false, 0},
    {"Imager", "S", true, 0},
};

// The match is exact and respects case; NULL means that no row has the name.
const RibRequest *Find_RIB_Request(const std::string &name) {
    for (const RibRequest &r : rib_requests)
        if (name == r.name) return &r;
    return NULL;
}

// Holds references to the tokens and the error list, so both must outlive it. Check_RIB fills it
// by member order, which a new member in between would upset.
struct RibReader {
    const std::vector<Token> &tokens;
    size_t at = 0;
    std::vector<std::string> *errors;

    const Token &Peek() const { return tokens[at]; }
    void Error(const Token &t, const std::string &message) { errors->push_back(At(t) + message); }

    // Adds to what v already holds, so repeated calls can gather several numbers into one value.
    // False means that no value was read: without a message when the next token cannot start one,
    // with a message when an array is not closed.
    bool Read_Value(Value *v) {
        const Token &t = Peek();
        if (t.kind == NUMBER) {
            v->numbers.push_back(t.value);
            at++;
            return true;
        }
        if (t.kind == STRING_TOKEN) {
            v->strings = true;
            v->texts.push_back(t.text);
            at++;
            return true;
        }
        if (t.kind != OPEN) return false;
        v->is_array = true;
        at++;
        bool numbers = false, strings = false;
        while (Peek().kind == NUMBER || Peek().kind == STRING_TOKEN) {
            if (Peek().kind == NUMBER) {
                numbers = true;
                v->numbers.push_back(Peek().value);
            } else {
                strings = true;
                v->texts.push_back(Peek().text);
            }
            at++;
        }
        if (Peek().kind != CLOSE) {
            // The token that broke the array is not consumed. In "[1 2 Sphere" the word is left to
            // be read as the next request.
            Error(Peek(), "array not closed with ]");
            return false;
        }
        at++;
        // A mixed array is reported but still counts as read, which keeps the position behind its
        // bracket; it is then treated as an array of strings.
        if (numbers && strings) Error(t, "array mixes numbers and strings");
        v->strings = strings;
        return true;
    }
};

// The declared type of a parameter name and how many numbers one element
// takes ("P" three, "st" two); 0 when unknown.
int Parameter_Width(const std::string &name, bool *is_string) {
    *is_string = false;
    static const std::map<std::string, int> widths = {
        {"P", 3},
        {"N", 3},
        {"Cs", 3},
        {"Os", 3},
        {"st", 2},
        {"Pw", 4},
        {"from", 3},
        {"to", 3},
        {"lightcolor", 3},
        {"intensity", 1},
        {"coneangle", 1},
        {"conedeltaangle", 1},
        {"beamdistribution", 1},
        {"Ka", 1},
        {"Kd", 1},
        {"Ks", 1},
        {"Kr", 1},
        {"roughness", 1},
        {"specularcolor", 3},
        {"fov", 1},
        {"samples", 1},
        {"width", 1},
        {"constantwidth", 1},
    };
    static const std::set<std::string> strings = {"name", "texturename", "shadowname"};
    if (strings.count(name)) {
        *is_string = true;
        return 1;
    }
    auto found = widths.find(name);
    return found == widths.end() ? 0 : found->second;
}

}  // namespace

std::vector<std::string> Check_RIB(const std::string &text) {
    std::vector<std::string> errors;
    std::vector<Token> tokens = Tokens(text, false, &errors);
    RibReader r{tokens, 0, &errors};
    std::vector<std::string> blocks;  // open Begin requests, innermost last
    std::vector<std::string> solids;  // kinds of the open solids
    // Handles are added and never taken out, so a light or object stays known after the block that
    // defined it has ended.
    std::set<int> lights, objects;
    bool world_seen = false;

    while (r.Peek().kind != END_OF_TEXT) {
        const Token request = r.Peek();
        r.at++;
        if (request.kind != WORD) {
            r.Error(request, "a value where a request must start: " + request.text);
            continue;
        }
        const RibRequest *spec = Find_RIB_Request(request.text);
        if (!spec) {
            // The values of an unknown request are skipped up to the next word, so it costs one
            // message and not one per value.
            r.Error(request, "unknown request " + request.text);
            while (r.Peek().kind != WORD && r.Peek().kind != END_OF_TEXT) r.at++;
            continue;
        }
        std::string name = request.text;
        std::vector<Value> positional;
        bool ok = true;
        // The matrix has to be a single bracketed array; sixteen bare numbers do not pass. It is
        // not put into positional, where index 0 stays the first lettered argument.
        if (spec->matrix) {
            Value v;
            if (!r.Read_Value(&v) || !v.is_array || v.strings || (int)v.Count() != spec->matrix) {
                r.Error(request,
                        name + " needs an array of " + std::to_string(spec->matrix) + " numbers");
                ok = false;
            }
        }
        for (const char *a = spec->arguments; ok && *a; a++) {
            Value v;
            // A colour may be written as "1 0 0" or "[1 0 0]". The bare numbers are gathered into
            // one value, at most three, so "Color 1 0" ends with a count of 2 and fails the size
            // test below.
            if (*a == 'C' && r.Peek().kind == NUMBER) {
                for (int k = 0; k < 3 && r.Peek().kind == NUMBER; k++) r.Read_Value(&v);
                v.is_array = true;
            } else if (!r.Read_Value(&v)) {
                r.Error(request, name + " is missing an argument");
                ok = false;
                break;
            }
            bool fits = (*a == 'N' && !v.is_array && !v.strings) ||
                        (*a == 'S' && !v.is_array && v.strings) ||
                        (*a == 'A' && v.is_array && !v.strings) ||
                        (*a == 'C' && !v.strings && v.Count() == 3);
            if (!fits) {
                r.Error(request, name + " has an argument of the wrong kind or size");
                ok = false;
            }
            positional.push_back(v);
        }
        std::map<std::string, Value> parameters;
        // Read even when an argument was wrong, so that the parameter list is not reported as
        // extra values on top of the real error.
        if (spec->parameters) {
            while (r.Peek().kind == STRING_TOKEN) {
                Token key = r.Peek();
                r.at++;
                Value v;
                if (!r.Read_Value(&v)) {
                    r.Error(key, name + ": parameter \"" + key.text + "\" has no value");
                    break;
                }
                // An inline declaration ("uniform float x") names the last word.
                std::string bare = key.text.substr(key.text.find_last_of(' ') + 1);
                bool is_string;
                int width = Parameter_Width(bare, &is_string);
                // A value may hold several elements, so the count has to be a multiple of the
                // width: 6 numbers for "P" are two points, 7 are refused.
                if (width && is_string != v.strings)
                    r.Error(key,
                            name + ": parameter \"" + bare + "\" has values of the wrong kind");
                else if (width && !v.strings && v.Count() % (size_t)width != 0)
                    r.Error(key, name + ": parameter \"" + bare + "\" has " +
                                     std::to_string(v.Count()) + " numbers, not a multiple of " +
                                     std::to_string(width));
                // Stored under the bare name, so that "uniform float roughness" is found by the
                // later look-up of "roughness". A repeated name keeps its last value.
                parameters[bare] = v;
            }
        }
        // Values left over belong to no request.
        while (r.Peek().kind != WORD && r.Peek().kind != END_OF_TEXT) {
            r.Error(r.Peek(), name + " has an extra value " + r.Peek().text);
            r.at++;
        }
        // The checks below index into positional and may do so only when every argument had its
        // kind. A malformed Begin is therefore not opened, and its End is reported as well.
        if (!ok) continue;

        // Blocks.
        static const std::map<std::string, std::string> ends = {
            {"WorldEnd", "WorldBegin"},         {"FrameEnd", "FrameBegin"},
            {"AttributeEnd", "AttributeBegin"}, {"TransformEnd", "TransformBegin"},
            {"SolidEnd", "SolidBegin"},         {"ObjectEnd", "ObjectBegin"},
        };
        // Searches the whole stack because attribute or solid blocks may be open inside the world.
        // It is taken before this request changes the stack, so for WorldBegin it tells whether a
        // world was already open.
        bool in_world = std::find(blocks.begin(), blocks.end(), "WorldBegin") != blocks.end();
        if (name == "WorldBegin" || name == "FrameBegin" || name == "AttributeBegin" ||
            name == "TransformBegin" || name == "SolidBegin" || name == "ObjectBegin") {
            if (name == "WorldBegin") {
                // world_seen is not cleared by WorldEnd, so a file may hold one world block in
                // total, whether or not the first was closed.
                if (in_world || world_seen) r.Error(request, "a second WorldBegin");
                world_seen = true;
            }
            if (name == "SolidBegin") {
                const std::string &kind = positional[0].texts[0];
                if (kind != "primitive" && kind != "union" && kind != "difference" &&
                    kind != "intersection")
                    r.Error(request, "unknown solid \"" + kind + "\"");
                if (!solids.empty() && solids.back() == "primitive")
                    r.Error(request, "a solid inside a primitive solid");
                // Pushed even when the kind is unknown, so that the matching SolidEnd has
                // something to take off.
                solids.push_back(kind);
            }
            if (name == "ObjectBegin") objects.insert((int)positional[0].numbers[0]);
            blocks.push_back(name);
            continue;
        }
        auto end = ends.find(name);
        if (end != ends.end()) {
            // An End must close the innermost block, and a wrong one takes nothing off. After
            // AttributeBegin, TransformBegin, AttributeEnd the message comes here, and both blocks
            // are still open.
            if (blocks.empty() || blocks.back() != end->second)
                r.Error(request, name + " without its " + end->second);
            else
                blocks.pop_back();
            if (name == "SolidEnd" && !solids.empty()) solids.pop_back();
            continue;
        }

        static const std::set<std::string> options = {
            "Display",  "Format",       "Projection", "FrameAspectRatio", "ScreenWindow",
            "Clipping", "PixelSamples", "Exposure",   "Option",           "Imager"};
        static const std::set<std::string> geometry = {
            "Sphere",     "Cylinder", "Cone",           "Disk",  "Torus",         "Hyperboloid",
            "Paraboloid", "Polygon",  "PointsPolygons", "Patch", "ObjectInstance"};
        if (options.count(name) && in_world) r.Error(request, name + " inside the world block");
        // This holds for the shapes of an object definition too, so an ObjectBegin block with
        // geometry has to lie inside the world block.
        if (geometry.count(name) && !in_world) r.Error(request, name + " outside the world block");
        // Under a union, difference or intersection a shape needs a primitive solid of its own
        // around it; the innermost solid is the one that counts.
        if (geometry.count(name) && !solids.empty() && solids.back() != "primitive")
            r.Error(request, name + " directly inside a " + solids.back() + " solid");

        if (name == "LightSource" || name == "AreaLightSource")
            lights.insert((int)positional[1].numbers[0]);
        // The shaders every renderer has: a file naming another shows no
        // light or surface in a renderer without it.
        static const std::map<std::string, std::set<std::string>> standard_shaders = {
            {"LightSource", {"ambientlight", "distantlight", "pointlight", "spotlight"}},
            {"AreaLightSource", {"ambientlight", "distantlight", "pointlight", "spotlight"}},
            {"Surface", {"constant", "matte", "metal", "shinymetal", "plastic", "paintedplastic"}},
            {"Displacement", {"bumpy"}},
            {"Atmosphere", {"fog", "depthcue"}},
            {"Interior", {"fog", "depthcue"}},
            {"Exterior", {"fog", "depthcue"}},
            {"Imager", {"background"}},
        };
        auto shaders = standard_shaders.find(name);
        // Requests without an entry in the table are not looked at. The others have "S" as their
        // first letter, so texts[0] exists.
        if (shaders != standard_shaders.end() && !shaders->second.count(positional[0].texts[0]))
            r.Error(request, name + " \"" + positional[0].texts[0] + "\" is no standard shader");
        // plastic and the metals divide by their roughness.
        auto roughness = parameters.find("roughness");
        if (name == "Surface" && roughness != parameters.end() && !roughness->second.strings)
            for (double v : roughness->second.numbers)
                if (!(v > 0)) r.Error(request, "a roughness of " + std::to_string(v));
        if (name == "Format" && !(positional[0].numbers[0] >= 1 && positional[1].numbers[0] >= 1))
            r.Error(request, "Format of an image without pixels");
        if (name == "Illuminate" && !lights.count((int)positional[0].numbers[0]))
            r.Error(request, "Illuminate of light " +
                                 std::to_string((int)positional[0].numbers[0]) +
                                 " that was never defined");
        if (name == "ObjectInstance" && !objects.count((int)positional[0].numbers[0]))
            r.Error(request, "ObjectInstance of an object never defined");

        auto points = parameters.find("P");
        // An incomplete last point is dropped by the division; the width check on "P" has already
        // reported it.
        size_t num_points = points == parameters.end() ? 0 : points->second.Count() / 3;
        if ((name == "Polygon" || name == "PointsPolygons" || name == "Patch") &&
            points == parameters.end())
            r.Error(request, name + " without \"P\"");
        if (name == "Polygon" && points != parameters.end() && num_points < 3)
            r.Error(request, "Polygon of fewer than three points");
        if (name == "Patch" && points != parameters.end()) {
            const std::string &kind = positional[0].texts[0];
            // A bicubic patch is a 4 by 4 grid of points, a bilinear one has its 4 corners; 0
            // stands for a kind that is neither.
            size_t needed = kind == "bicubic" ? 16 : kind == "bilinear" ? 4 : 0;
            if (!needed)
                r.Error(request, "unknown patch \"" + kind + "\"");
            else if (num_points != needed)
                r.Error(request, kind + " patch of " + std::to_string(num_points) + " points");
        }
        if (name == "PointsPolygons") {
            // The first array gives the corners of each polygon and the second lists point indexes
            // for them in turn. [4 3] with [0 1 2 3 0 1 4] is right: 4 + 3 = 7 indexes, and the
            // highest, 4, needs at least 5 points in "P".
            size_t corners = 0;
            for (double k : positional[0].numbers) {
                if (k < 3 || k != (int)k)
                    r.Error(request,
                            "PointsPolygons with a polygon of " + std::to_string(k) + " corners");
                corners += (size_t)k;
            }
            if (corners != positional[1].Count())
                r.Error(request, "PointsPolygons counts " + std::to_string(corners) +
                                     " corners but lists " + std::to_string(positional[1].Count()));
            for (double v : positional[1].numbers)
                if (v < 0 || v >= (double)num_points || v != (int)v) {
                    r.Error(request,
                            "PointsPolygons corner " + std::to_string(v) + " is not a point");
                    // One bad index is enough to refuse the request, so a shifted list does not
                    // fill the report with a message for each entry.
                    break;
                }
        }
        // Per-vertex values go with the points.
        if (name == "Polygon" || name == "PointsPolygons")
            for (const char *vertex : {"N", "Cs", "Os", "st"}) {
                auto found = parameters.find(vertex);
                if (found == parameters.end()) continue;
                bool is_string;
                size_t width = (size_t)Parameter_Width(vertex, &is_string);
                // Width times points is the count wanted: a polygon of 4 points needs 8 numbers
                // for "st" and 12 for "N".
                if (found->second.Count() != num_points * width)
                    r.Error(request,
                            name + ": \"" + vertex + "\" does not give one value per point");
            }
    }
    for (const std::string &open : blocks) errors.push_back(open + " never ended");
    return errors;
}

// ---- Rayshade ----

namespace {

// Each parsing method starts at the current token and stops on the first one it does not take. The
// two sets grow during the pass and decide whether a word is a reference or the start of something
// else.
struct RayshadeReader {
    const std::vector<Token> &tokens;
    size_t at = 0;
    std::vector<std::string> *errors;
    std::set<std::string> objects;   // names made by "name"
    std::set<std::string> surfaces;  // names made by "surface"

    // Reading past the end gives the closing token again. Callers rely on this when they step over
    // a name without checking that there was one, as with "surface" at the end of the text.
    const Token &Peek(size_t ahead = 0) const {
        size_t i = at + ahead < tokens.size() ? at + ahead : tokens.size() - 1;
        return tokens[i];
    }
    bool Is_Word(const char *word, size_t ahead = 0) const {
        return Peek(ahead).kind == WORD && Peek(ahead).text == word;
    }
    void Error(const Token &t, const std::string &message) { errors->push_back(At(t) + message); }

    // The numbers up to the next word; how many there were.
    size_t Numbers() {
        size_t n = 0;
        while (Peek().kind == NUMBER) {
            at++;
            n++;
        }
        return n;
    }
    // Exactly wanted numbers, whatever follows them (an object's own numbers
    // come straight after its surface).
    bool Take(size_t wanted, const Token &where, const std::string &what) {
        // In "sphere specular 1 1 1 0.5 0 0 0" this takes three numbers for specular and leaves
        // four, which are the sphere's own radius and centre.
        for (size_t k = 0; k < wanted; k++) {
            if (Peek().kind != NUMBER) {
                Error(where, what + " takes " + std::to_string(wanted) + " numbers, not " +
                                 std::to_string(k));
                return false;
            }
            at++;
        }
        return true;
    }
    // Takes the whole run of numbers before comparing, so surplus ones are reported here and not
    // once more as stray values: "scale 1 1 1 5" says 4 where 3 were wanted.
    bool Exactly(size_t wanted, const Token &where, const std::string &what) {
        size_t n = Numbers();
        if (n == wanted) return true;
        Error(where,
              what + " takes " + std::to_string(wanted) + " numbers, not " + std::to_string(n));
        return false;
    }

    static bool Is_Surface_Property(const std::string &w) {
        // A property added here also needs its count of numbers in Surface_Properties. Without one
        // it is taken as a bare word, which is right for noshadow.
        static const std::set<std::string> props = {"ambient", "diffuse", "specular", "specpow",
                                                    "reflect", "transp",  "index",    "body",
                                                    "extinct", "translu", "noshadow"};
        return props.count(w) != 0;
    }

    // Properties of a surface; true when there was at least one.
    bool Surface_Properties() {
        bool any = false;
        while (Peek().kind == WORD && Is_Surface_Property(Peek().text)) {
            Token p = Peek();
            at++;
            any = true;
            const std::string &w = p.text;
            if (w == "ambient" || w == "diffuse" || w == "specular" || w == "body")
                Take(3, p, w);
            else if (w == "specpow" || w == "reflect" || w == "transp" || w == "index" ||
                     w == "extinct")
                Take(1, p, w);
            else if (w == "translu")
                Take(5, p, w);
        }
        return any;
    }

    // An object's own surface: properties, or the name of a surface.
    void Object_Surface() {
        // The surface is optional, so nothing is reported here. A name that is not yet defined is
        // left in place and shows up next: "sphere red 1 0 0 0" then says that sphere takes 4
        // numbers, not 0.
        if (Surface_Properties()) return;
        if (Peek().kind == WORD && surfaces.count(Peek().text)) at++;
    }

    // Transformations and textures after an object.
    void Modifiers() {
        // Modifiers may follow in any number and order; the first token that is none of them ends
        // the list and belongs to the caller.
        for (;;) {
            Token t = Peek();
            if (t.kind != WORD) return;
            if (t.text == "translate" || t.text == "scale") {
                at++;
                Exactly(3, t, t.text);
            } else if (t.text == "rotate") {
                at++;
                Exactly(4, t, t.text);
            } else if (t.text == "transform") {
                at++;
                // Nine numbers are the 3 by 3 matrix alone, twelve add a translation.
                size_t n = Numbers();
                if (n != 9 && n != 12)
                    Error(t, "transform takes 9 or 12 numbers, not " + std::to_string(n));
            } else if (t.text == "texture") {
                at++;
                Texture(t);
            } else {
                return;
            }
        }
    }

    void Texture(const Token &t) {
        const Token kind = Peek();
        if (kind.kind != WORD) {
            Error(t, "texture without a kind");
            return;
        }
        at++;
        if (kind.text == "checker") {
            // A checker needs its second surface, by name or as properties written in place.
            // "texture checker red" passes once "surface red" with its properties has been read.
            if (Peek().kind == WORD && surfaces.count(Peek().text))
                at++;
            else if (!Surface_Properties())
                Error(kind, "checker without a surface");
        } else if (kind.text == "blotch" || kind.text == "bump" || kind.text == "fbm" ||
                   kind.text == "fbmbump" || kind.text == "gloss" || kind.text == "marble" ||
                   kind.text == "sky" || kind.text == "stripe" || kind.text == "wood" ||
                   kind.text == "cloud") {
            // The numbers of these textures are skipped without a check of their count, and a
            // surface name after them is optional.
            Numbers();
            if (Peek().kind == WORD && surfaces.count(Peek().text)) at++;
        } else {
            Error(kind, "unknown texture " + kind.text);
        }
    }

    // One object; false when the next token starts none.
    bool Object() {
        const Token t = Peek();
        if (t.kind != WORD) return false;
        // The counts are those of the object's own data: a sphere has a radius and a centre (1 +
        // 3), a cylinder a radius and two ends (1 + 6), a cone two radii and two ends (2 + 6), a
        // plane a point and a normal (3 + 3).
        static const std::map<std::string, int> primitives = {
            {"sphere", 4}, {"box", 6},   {"cylinder", 7}, {"cone", 8},
            {"disc", 7},   {"plane", 6}, {"torus", 8},
        };
        auto primitive = primitives.find(t.text);
        if (primitive != primitives.end()) {
            at++;
            Object_Surface();
            Exactly((size_t)primitive->second, t, t.text);
            Modifiers();
            return true;
        }
        if (t.text == "triangle") {
            at++;
            Object_Surface();
            // Nine numbers are three corners; eighteen give a normal with each corner.
            size_t n = Numbers();
            if (n != 9 && n != 18)
                Error(t, "triangle takes 9 or 18 numbers, not " + std::to_string(n));
            Modifiers();
            return true;
        }
        if (t.text == "poly") {
            at++;
            Object_Surface();
            size_t n = Numbers();
            if (n < 9 || n % 3 != 0)
                Error(t, "poly takes three or more points, not " + std::to_string(n) + " numbers");
            Modifiers();
            return true;
        }
        if (t.text == "list" || t.text == "grid" || t.text == "union" || t.text == "difference" ||
            t.text == "intersect") {
            at++;
            // The divisions of a grid stand before its surface, so they must be read first or they
            // would be left in front of the members.
            if (t.text == "grid") Exactly(3, t, "grid");
            Object_Surface();
            int members = 0;
            while (Object()) members++;
            if (!Is_Word("end")) {
                // True is still returned, because an object did start here. The token that is not
                // "end" stays unread for the caller, so an enclosing group may take it.
                Error(Peek(), t.text + " not closed by end (found " + Peek().text + ")");
                return true;
            }
            at++;
            if (members == 0) Error(t, t.text + " without objects");
            // An empty difference or intersect gets this message as well as the one above.
            if ((t.text == "difference" || t.text == "intersect") && members < 2)
                Error(t, t.text + " of fewer than two objects");
            Modifiers();
            return true;
        }
        if (t.text == "object") {
            at++;
            Object_Surface();
            const Token name = Peek();
            if (name.kind != WORD || !objects.count(name.text)) {
                Error(name, "object names " + name.text + ", which was never defined");
            }
            // An undefined name is stepped over too, so it does not come back as an unknown
            // statement.
            at++;
            Modifiers();
            return true;
        }
        // Nothing has been consumed at this point, so the caller can look at the same token in
        // another way and has to move past it itself.
        return false;
    }

    void Light(const Token &t) {
        // The intensity is optional and stands before the kind: none, one grey value or three
        // components. "light 1 point 0 0 5" has one, then the three numbers of the position.
        size_t n = Numbers();
        if (n != 0 && n != 1 && n != 3)
            Error(t, "light intensity of " + std::to_string(n) + " numbers");
        const Token kind = Peek();
        at++;
        if (kind.kind != WORD) {
            Error(kind, "light without a kind");
            return;
        }
        // An empty branch, so that ambient is not reported as unknown. It takes no numbers, and
        // one that follows is caught as a stray value by the statement loop.
        if (kind.text == "ambient") {
        } else if (kind.text == "point" || kind.text == "directional") {
            Exactly(3, kind, kind.text);
        } else if (kind.text == "spot") {
            // A spot has a position, a target and an exponent (3 + 3 + 1), with two angles as an
            // optional addition.
            size_t m = Numbers();
            if (m != 7 && m != 9)
                Error(kind, "spot takes 7 or 9 numbers, not " + std::to_string(m));
        } else if (kind.text == "area") {
            // One corner, then two edge points with a sample count after each: 3 + 3 + 1 + 3 + 1.
            Exactly(11, kind, "area");
        } else if (kind.text == "extended") {
            Exactly(4, kind, "extended");
        } else {
            Error(kind, "unknown light " + kind.text);
        }
        if (Is_Word("noshadow")) at++;
    }
};

}  // namespace

std::vector<std::string> Check_Rayshade(const std::string &text) {
    std::vector<std::string> errors;
    std::vector<Token> tokens = Tokens(text, true, &errors);
    // The classic lex keeps a token in a buffer of 200 characters (YYLMAX).
    for (const Token &t : tokens)
        if (t.kind == WORD && t.text.size() > 200)
            errors.push_back(At(t) + "a word of " + std::to_string(t.text.size()) +
                             " characters, longer than lex's token buffer");
    RayshadeReader r{tokens, 0, &errors, {}, {}};
    // Statements with a fixed count of numbers need a row here and nothing else. Those with a
    // choice, such as fov, have a branch of their own below.
    static const std::map<std::string, int> camera = {
        {"eyep", 3},      {"lookp", 3},    {"up", 3},       {"screen", 2},
        {"focaldist", 1}, {"aperture", 1}, {"maxdepth", 1}, {"background", 3},
        {"cutoff", 1},    {"contrast", 3}, {"eyesep", 1},
    };
    // Words that may not serve as a name, since a reference to one could not be told from the
    // statement or object it starts.
    static const std::set<std::string> keywords = {
        "sphere",     "box",       "cylinder",  "cone",   "disc",    "plane",
        "torus",      "triangle",  "poly",      "list",   "grid",    "union",
        "difference", "intersect", "object",    "name",   "surface", "light",
        "end",        "transform", "translate", "rotate", "scale",   "texture",
        "eyep",       "lookp",     "up",        "fov",    "screen"};
    while (r.Peek().kind != END_OF_TEXT) {
        const Token t = r.Peek();
        if (t.kind != WORD) {
            r.Error(t, "a number where a statement must start: " + t.text);
            // Steps over one token, which guarantees progress; in a run of stray numbers each gets
            // its own message.
            r.at++;
            continue;
        }
        auto fixed = camera.find(t.text);
        if (fixed != camera.end()) {
            r.at++;
            r.Exactly((size_t)fixed->second, t, t.text);
        } else if (t.text == "fov") {
            r.at++;
            size_t n = r.Numbers();
            if (n != 1 && n != 2) r.Error(t, "fov takes one or two numbers");
        } else if (t.text == "samples") {
            r.at++;
            r.Exactly(1, t, "samples");
            if (r.Is_Word("jitter") || r.Is_Word("nojitter")) r.at++;
        } else if (t.text == "light") {
            r.at++;
            r.Light(t);
        } else if (t.text == "surface") {
            r.at++;
            const Token name = r.Peek();
            if (name.kind != WORD || keywords.count(name.text))
                r.Error(name, "surface needs a name, not " + name.text);
            r.at++;
            if (!r.Surface_Properties())
                r.Error(name, "surface " + name.text + " without properties");
            // The name is recorded even when the surface had errors, so later uses of it are not
            // reported on top.
            r.surfaces.insert(name.text);
        } else if (t.text == "name") {
            r.at++;
            const Token name = r.Peek();
            if (name.kind != WORD || keywords.count(name.text))
                r.Error(name, "name needs a name, not " + name.text);
            r.at++;
            if (!r.Object()) r.Error(name, "name " + name.text + " without an object");
            // Recorded after the object has been read, so an object cannot refer to itself by the
            // name being defined.
            r.objects.insert(name.text);
        } else if (!r.Object()) {
            r.Error(t, "unknown statement " + t.text);
            // Object consumed nothing, so without this step the loop would stay on the same word.
            // The numbers after it are dropped with it to keep to one message.
            r.at++;
            while (r.Peek().kind == NUMBER) r.at++;
        }
    }
    return errors;
}
