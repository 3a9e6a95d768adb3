// Checkers of the two renderer formats that no Debian program reads: the
// RenderMan RIB requests the back end writes and the Rayshade language. Each
// reads a whole file and lists what a renderer would refuse: unknown
// requests or keywords, argument counts and types that do not fit, blocks
// that do not nest, handles and names used before they are defined. They
// know the subset of each format that the program writes, plus the common
// requests a user's own text may hold; an empty list means the file passed.
#ifndef KIVO_TESTS_EXPORT_FORMAT_CHECKERS_H
#define KIVO_TESTS_EXPORT_FORMAT_CHECKERS_H

#include <string>
#include <vector>

std::vector<std::string> Check_RIB(const std::string &text);
std::vector<std::string> Check_Rayshade(const std::string &text);

#endif
