// Names the exporters write into renderer files: identifiers made valid and
// unique for one file's language, and text put into comments and strings so
// that it cannot end them. The user's own renderer code (aliases,
// declarations, target texts) never goes through here: it is written as
// typed. Headless.
#ifndef KIVO_EXPORT_IDENTIFIERS_H
#define KIVO_EXPORT_IDENTIFIERS_H

#include <stdio.h>

enum IdentifierLanguage {
    ID_POVRAY,
    ID_RAYSHADE,
    ID_RADIANCE,
    ID_RENDERMAN,
    ID_VRML,
    ID_C,
    ID_NUM_LANGUAGES
};

// The name made into an identifier of the language, in a new string the
// caller frees. Letters, digits and "_" are kept; every run of other
// characters (blanks, quotes, "*/", bytes of non-ASCII letters) becomes one
// "_"; a leading digit gets "_" in front (in C and Rayshade, which want a
// letter first, a leading digit gets "id_" and a leading "_" gets "id"); a
// keyword of the language gets "_" appended; a name longer than the
// language's readers take is cut to that length (255 characters in POV-Ray,
// 63 in Rayshade and C, 127 in Radiance, 255 in VRML); an empty or
// missing name becomes "unnamed". So "my blob" gives my_blob, "union" gives
// union_ in POV-Ray, and "W\xc3\xbcrfel*/x" gives W_rfel_x.
char *Identifier_Valid(int language, const char *name);

// 1 when the word is a keyword of the language.
int Identifier_Is_Keyword(int language, const char *word);

// The identifiers given out in one file.
struct IdentifierTable;

IdentifierTable *Identifier_Table_Create(int language);
void Identifier_Table_Free(IdentifierTable *table);
// A name the writer uses itself, which no object may get.
void Identifier_Reserve(IdentifierTable *table, const char *name);
// Every name made of the prefix and digits only ("transform_" reserves
// transform_0, transform_17, ...).
void Identifier_Reserve_Numbered(IdentifierTable *table, const char *prefix);
// The identifier of the thing key stands for (a base's address, say): the
// first call makes it from name with Identifier_Valid, appending "_2",
// "_3", ... when that is taken (the stem cut shorter where the number would
// pass the length limit); later calls with the same key give the same text.
// Each stem remembers its next number, so n things of one name take linear
// time. The table owns the text.
const char *Identifier_For(IdentifierTable *table, const void *key, const char *name);

// Where a text is written.
enum CommentKind {
    COMMENT_LINE,   // runs to the end of the line: "//" or "#"
    COMMENT_BLOCK,  // between "/*" and "*/"
};

// Writes the text (NULL as nothing) so that it stays inside the comment:
// line breaks become blanks, and in a block comment "*/" and "/*" are
// written "* /" and "/ *".
void Write_Comment_Text(FILE *file, int kind, const char *text);

// Writes the text inside a double-quoted string of the language (VRML or
// RIB): quotes and backslashes are escaped; a line break becomes \n in RIB
// and, like every control character, a blank in VRML, whose strings may not
// hold one.
void Write_String_Text(FILE *file, int language, const char *text);

#endif
