// Identifiers and quoted text for the renderer files.
#include "export/identifiers.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "objects/allocation.h"

namespace {

// POV-Ray's reserved words (all lower case: a name holding a capital letter
// can never be one).
const char *const povray_keywords[] = {
#include "export/povray_keywords.inc"
};

const char *const rayshade_keywords[] = {
    "ambient",     "aperture",    "applysurf",   "area",     "background",   "blotch",
    "body",        "bodycolor",   "box",         "bump",     "checker",      "cloud",
    "colormap",    "component",   "cone",        "contrast", "crop",         "cursurf",
    "cutoff",      "cylinder",    "cylindrical", "define",   "defaultsurf",  "difference",
    "diffuse",     "directional", "disc",        "end",      "extended",     "eyep",
    "eyesep",      "fbm",         "fbmbump",     "filter",   "fog",          "fogdeck",
    "focaldist",   "fov",         "framelength", "frames",   "gauss",        "grid",
    "heightfield", "image",       "index",       "inside",   "intersect",    "jitter",
    "light",       "linear",      "list",        "lookp",    "map",          "marble",
    "maxdepth",    "mist",        "mount",       "name",     "noshadow",     "object",
    "outfile",     "planar",      "plane",       "point",    "poly",         "print",
    "quiet",       "random",      "reflect",     "report",   "resolution",   "rotate",
    "sample",      "samples",     "scale",       "screen",   "shadowtransp", "shutter",
    "sky",         "specpow",     "specular",    "sphere",   "spherical",    "spot",
    "starttime",   "stripe",      "surface",     "textsurf", "texture",      "time",
    "torus",       "transform",   "translate",   "translu",  "transp",       "triangle",
    "union",       "up",          "uv",          "window",   "wood",         "sin",
    "cos",         "tan",         "sqrt",        "acos",     "asin",         "atan",
    "hypot",
};

// Radiance takes any word as a name but "void", the empty modifier.
const char *const radiance_keywords[] = {"void"};

// VRML's reserved words and the built-in node types, which a prototype of
// the same name would hide.
const char *const vrml_keywords[] = {
    "DEF",
    "EXTERNPROTO",
    "FALSE",
    "IS",
    "NULL",
    "PROTO",
    "ROUTE",
    "TO",
    "TRUE",
    "USE",
    "eventIn",
    "eventOut",
    "exposedField",
    "field",
    "Anchor",
    "Appearance",
    "AudioClip",
    "Background",
    "Billboard",
    "Box",
    "Collision",
    "Color",
    "ColorInterpolator",
    "Cone",
    "Coordinate",
    "CoordinateInterpolator",
    "Cylinder",
    "CylinderSensor",
    "DirectionalLight",
    "ElevationGrid",
    "Extrusion",
    "Fog",
    "FontStyle",
    "Group",
    "ImageTexture",
    "IndexedFaceSet",
    "IndexedLineSet",
    "Inline",
    "LOD",
    "Material",
    "MovieTexture",
    "NavigationInfo",
    "Normal",
    "NormalInterpolator",
    "OrientationInterpolator",
    "PixelTexture",
    "PlaneSensor",
    "PointLight",
    "PointSet",
    "PositionInterpolator",
    "ProximitySensor",
    "ScalarInterpolator",
    "Script",
    "Shape",
    "Sound",
    "Sphere",
    "SphereSensor",
    "SpotLight",
    "Switch",
    "Text",
    "TextureCoordinate",
    "TextureTransform",
    "TimeSensor",
    "TouchSensor",
    "Transform",
    "Viewpoint",
    "VisibilitySensor",
    "WorldInfo",
};

const char *const c_keywords[] = {
    "auto",     "break",  "case",   "char",     "const",    "continue", "default",  "do",
    "double",   "else",   "enum",   "extern",   "float",    "for",      "goto",     "if",
    "inline",   "int",    "long",   "register", "restrict", "return",   "short",    "signed",
    "sizeof",   "static", "struct", "switch",   "typedef",  "union",    "unsigned", "void",
    "volatile", "while",  "asm",    "typeof",   "main",
};

struct KeywordSet {
    std::unordered_set<std::string> words;
    KeywordSet(const char *const *list, size_t n) {
        for (size_t i = 0; i < n; i++) words.insert(list[i]);
    }
};

#define KEYWORDS(list) KeywordSet(list, sizeof(list) / sizeof(list[0]))

const KeywordSet &Keywords(int language) {
    static const KeywordSet sets[ID_NUM_LANGUAGES] = {
        KEYWORDS(povray_keywords), KEYWORDS(rayshade_keywords), KEYWORDS(radiance_keywords),
        KeywordSet(NULL, 0),       KEYWORDS(vrml_keywords),     KEYWORDS(c_keywords),
    };
    return sets[language >= 0 && language < ID_NUM_LANGUAGES ? language : ID_RENDERMAN];
}

int Is_Word_Character(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The longest identifier each language's readers take: POV-Ray refuses 256
// characters ("String too long"); C promises 63 significant ones; Rayshade
// (read by a classic lex, whose token buffer holds 200) and Radiance keep
// words in fixed buffers, so they get short limits with room to spare; VRML
// and RIB set none, and a generous one keeps their files readable.
const size_t identifier_limits[ID_NUM_LANGUAGES] = {255, 63, 127, 255, 255, 63};

size_t Limit(int language) {
    return identifier_limits[language >= 0 && language < ID_NUM_LANGUAGES ? language
                                                                          : ID_RENDERMAN];
}

// The text cut to at most size characters. Identifiers hold ASCII only, so
// every cut falls between characters; a cut that leaves a trailing run mark
// drops it, so that the number appended after it stays readable.
std::string Cut(const std::string &text, size_t size) {
    if (text.size() <= size) return text;
    std::string cut = text.substr(0, size);
    while (cut.size() > 1 && cut.back() == '_') cut.pop_back();
    return cut;
}

std::string Make_Valid(int language, const char *name) {
    std::string out;
    bool in_run = false;  // one "_" per run of other characters
    for (const unsigned char *p = (const unsigned char *)(name ? name : ""); *p; p++) {
        if (Is_Word_Character(*p)) {
            out += (char)*p;
            in_run = false;
        } else if (!in_run) {
            out += '_';
            in_run = true;
        }
    }
    if (out.empty()) return "unnamed";
    // C and Rayshade want a letter first (C leaves a leading "_" to its
    // library); the others take an "_".
    int letter_first = language == ID_C || language == ID_RAYSHADE;
    if (out[0] >= '0' && out[0] <= '9') out.insert(0, letter_first ? "id_" : "_");
    if (letter_first && out[0] == '_') out.insert(0, "id");
    out = Cut(out, Limit(language));
    if (Keywords(language).words.count(out)) out += "_";
    return out;
}

}  // namespace

char *Identifier_Valid(int language, const char *name) {
    return Strdup_Or_Exit(Make_Valid(language, name).c_str());
}

int Identifier_Is_Keyword(int language, const char *word) {
    return word && Keywords(language).words.count(word) ? 1 : 0;
}

struct IdentifierTable {
    int language;
    std::unordered_map<const void *, std::string> given;
    std::unordered_set<std::string> taken;
    // Per stem, the number its next clash tries first, so that many things
    // of one name are numbered in linear time.
    std::unordered_map<std::string, long> next_number;
    std::vector<std::string> numbered_prefixes;

    // Out of line, so that the program defines them once.
    IdentifierTable();
    ~IdentifierTable();
    bool Is_Taken(const std::string &name) const;
};

IdentifierTable::IdentifierTable() : language(0) {}
IdentifierTable::~IdentifierTable() {}

bool IdentifierTable::Is_Taken(const std::string &name) const {
    if (taken.count(name)) return true;
    for (const std::string &prefix : numbered_prefixes) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) == std::string::npos) return true;
    }
    return false;
}

IdentifierTable *Identifier_Table_Create(int language) {
    IdentifierTable *table = new IdentifierTable;
    table->language = language;
    return table;
}

void Identifier_Table_Free(IdentifierTable *table) { delete table; }

void Identifier_Reserve(IdentifierTable *table, const char *name) {
    if (table && name) table->taken.insert(name);
}

void Identifier_Reserve_Numbered(IdentifierTable *table, const char *prefix) {
    if (table && prefix) table->numbered_prefixes.push_back(prefix);
}

const char *Identifier_For(IdentifierTable *table, const void *key, const char *name) {
    auto found = table->given.find(key);
    if (found != table->given.end()) return found->second.c_str();
    std::string base = Make_Valid(table->language, name);
    std::string candidate = base;
    if (table->Is_Taken(candidate)) {
        size_t limit = Limit(table->language);
        long &next = table->next_number.emplace(base, 2).first->second;
        for (;; next++) {
            // The stem gives way to the number, so the whole stays within
            // the limit and differs from every other stem's.
            std::string suffix = "_" + std::to_string(next);
            candidate = Cut(base, limit > suffix.size() ? limit - suffix.size() : 1) + suffix;
            if (!table->Is_Taken(candidate)) break;
        }
        next++;
    }
    table->taken.insert(candidate);
    return table->given.emplace(key, candidate).first->second.c_str();
}

void Write_Comment_Text(FILE *file, int kind, const char *text) {
    for (const char *p = text ? text : ""; *p; p++) {
        char c = *p;
        if (c == '\n' || c == '\r') {
            fputc(' ', file);
        } else if (kind == COMMENT_BLOCK &&
                   ((c == '*' && p[1] == '/') || (c == '/' && p[1] == '*'))) {
            fputc(c, file);
            fputc(' ', file);
        } else {
            fputc(c, file);
        }
    }
}

void Write_String_Text(FILE *file, int language, const char *text) {
    for (const char *p = text ? text : ""; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c == '"' || c == '\\') {
            fputc('\\', file);
            fputc(c, file);
        } else if (c == '\n' && language == ID_RENDERMAN) {
            fputs("\\n", file);
        } else if (c < ' ' || c == 0x7f) {
            fputc(' ', file);
        } else {
            fputc(c, file);
        }
    }
}
