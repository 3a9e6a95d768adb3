// What a writer puts into a stream, as text: the writer is handed a stream
// over memory, closed before the text is taken. A writer of scene state is
// handed the open scene too.
#ifndef KIVO_TEST_WRITTEN_H
#define KIVO_TEST_WRITTEN_H

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <type_traits>

#include "objects/scene.h"

namespace kivo_test {

template <typename F>
std::string Written(F write) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *file = open_memstream(&buffer, &size);
    if constexpr (std::is_invocable_v<F, FILE *>)
        write(file);
    else
        write(file, &current_scene);
    fclose(file);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

}  // namespace kivo_test

#endif
