// A text put in a file and opened again for reading, for the readers that
// take a stream of a real file.
#ifndef KIVO_TEST_TEXT_FILE_H
#define KIVO_TEST_TEXT_FILE_H

#include <stdio.h>

#include <string>

namespace kivo_test {

// The file at path, holding exactly the text, open for reading; NULL when
// it cannot be written or opened.
inline FILE *Text_File(const std::string &path, const std::string &text) {
    FILE *file = fopen(path.c_str(), "w");
    if (!file) return NULL;
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    if (fclose(file) != 0 || !written) return NULL;
    return fopen(path.c_str(), "r");
}

}  // namespace kivo_test

#endif
