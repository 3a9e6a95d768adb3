// What a writer puts into a stream, as text: the writer is handed a stream
// over memory, closed before the text is taken.
#ifndef KIVO_TEST_WRITTEN_H
#define KIVO_TEST_WRITTEN_H

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace kivo_test {

template <typename F>
std::string Written(F write) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *file = open_memstream(&buffer, &size);
    write(file);
    fclose(file);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

}  // namespace kivo_test

#endif
