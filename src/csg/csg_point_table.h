// The first number given to each point, by the bits of its coordinates
// (-0 is 0): an open-addressed table, so that a mesh's points are told
// apart without an allocation per point.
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
        slots_.assign(size, Slot{{0, 0, 0}, -1});
    }

    // The number of the point already entered at p's place, else value,
    // which p is entered with.
    int Find_Or_Add(Vector p, int value) {
        uint64_t key[3];
        Key_Of(p, key);
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot &slot = slots_[i];
            if (slot.value < 0) {
                memcpy(slot.key, key, sizeof(key));
                slot.value = value;
                if (++count_ * 2 > slots_.size()) Grow();
                return value;
            }
            if (slot.key[0] == key[0] && slot.key[1] == key[1] && slot.key[2] == key[2])
                return slot.value;
        }
    }

    // The number entered at p's place, or -1.
    int Find(Vector p) const {
        uint64_t key[3];
        Key_Of(p, key);
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const Slot &slot = slots_[i];
            if (slot.value < 0) return -1;
            if (slot.key[0] == key[0] && slot.key[1] == key[1] && slot.key[2] == key[2])
                return slot.value;
        }
    }

private:
    struct Slot {
        uint64_t key[3];
        int value;
    };
    std::vector<Slot> slots_;
    size_t count_ = 0;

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
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, Slot{{0, 0, 0}, -1});
        size_t mask = slots_.size() - 1;
        for (const Slot &slot : old) {
            if (slot.value < 0) continue;
            size_t i = Hash(slot.key) & mask;
            while (slots_[i].value >= 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }
};

#endif
