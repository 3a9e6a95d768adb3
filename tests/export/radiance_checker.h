// Holds Radiance scene (".rad") and project (".rif") texts to their format,
// for want of a Radiance program on the test machines.
//
// A scene is a sequence of comment lines ("#") and primitives: a line of
// exactly three words (modifier, type, identifier), then the string count
// and strings, the integer count and integers, the real count and reals.
// Each type's argument counts are checked (polygon 3k reals with k >= 3,
// sphere 4, cone 8, cylinder 7, ring 8, source 4, plastic 5, light 3,
// spotlight 7, ...); a modifier must be "void" or a modifier defined earlier; command
// lines ("!") are refused. A project holds comments, blank lines and
// "NAME = value" lines of known names only.
#ifndef KIVO_TESTS_EXPORT_RADIANCE_CHECKER_H
#define KIVO_TESTS_EXPORT_RADIANCE_CHECKER_H

#include <map>
#include <string>
#include <vector>

struct RadiancePrimitive {
    std::string modifier, type, identifier;
    std::vector<double> reals;
    int line = 0;
};

struct RadianceScene {
    std::vector<RadiancePrimitive> primitives;
    // The first primitive of the identifier and type, or nullptr.
    const RadiancePrimitive *Find(const std::string &identifier,
                                  const std::string &type = "") const;
    int Count(const std::string &type) const;
};

// "" when the text is a valid scene, else what is wrong and where.
std::string Check_Radiance_Scene(const std::string &text, RadianceScene *out = nullptr);

// "" when the text is a valid project file; the values by name.
std::string Check_Radiance_Project(const std::string &text,
                                   std::map<std::string, std::string> *values = nullptr);

#endif
