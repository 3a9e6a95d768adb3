// The first number given to each point, by the bits of its coordinates
// (-0 is 0): an open-addressed table of small slots over the points entered,
// so that a mesh's points are told apart without an allocation per point.
#ifndef KIVO_CSG_CSG_POINT_TABLE_H
#define KIVO_CSG_CSG_POINT_TABLE_H

#include <stdint.h>
#include <string.h>

#include <vector>

#include "objects/geometry.h"

class PointTable {
public:
    explicit PointTable(size_t expected = 16) {
        size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.assign(size, -1);
        entries_.reserve(expected);
    }

    // The number of the point already entered at p's place, else value,
    // which p is entered with.
    int Find_Or_Add(Vector p, int value) {
        Entry e;
        Key_Of(p, e.key);
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(e.key) & mask;; i = (i + 1) & mask) {
            int slot = slots_[i];
            if (slot < 0) {
                e.value = value;
                slots_[i] = (int)entries_.size();
                entries_.push_back(e);
                if (entries_.size() * 2 > slots_.size()) Grow();
                return value;
            }
            const Entry &f = entries_[slot];
            if (f.key[0] == e.key[0] && f.key[1] == e.key[1] && f.key[2] == e.key[2])
                return f.value;
        }
    }

    // The number entered at p's place, or -1.
    int Find(Vector p) const {
        uint64_t key[3];
        Key_Of(p, key);
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            int slot = slots_[i];
            if (slot < 0) return -1;
            const Entry &f = entries_[slot];
            if (f.key[0] == key[0] && f.key[1] == key[1] && f.key[2] == key[2]) return f.value;
        }
    }

private:
    struct Entry {
        uint64_t key[3];
        int value;
    };
    std::vector<int> slots_;  // an index into entries_, or -1
    std::vector<Entry> entries_;

    static void Key_Of(Vector p, uint64_t key[3]) {
        double c[3] = {p.x + 0.0, p.y + 0.0, p.z + 0.0};
        memcpy(key, c, sizeof(c));
    }
    static size_t Hash(const uint64_t key[3]) {
        uint64_t h = key[0] * 0x9E3779B97F4A7C15ull ^ key[1] * 0xC2B2AE3D27D4EB4Full ^
                     key[2] * 0x165667B19E3779F9ull;
        return (size_t)(h ^ h >> 29);
    }
    void Grow() {
        slots_.assign(slots_.size() * 2, -1);
        size_t mask = slots_.size() - 1;
        for (size_t k = 0; k < entries_.size(); k++) {
            size_t i = Hash(entries_[k].key) & mask;
            while (slots_[i] >= 0) i = (i + 1) & mask;
            slots_[i] = (int)k;
        }
    }
};

#endif
