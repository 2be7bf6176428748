#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The positions of the records of a list, found by the records' addresses. The table is built in one
// allocation (open addressing) the first time a position is asked for after the list changed, so a
// run that never follows the family graph never pays for it.
template <class T>
class GPositionIndex {
public:
    void invalidate() { built = false; }

    std::optional<std::size_t> find(const std::vector<T*>& list, const T* record)
    {
        if (record == nullptr)
            return std::nullopt;
        if (!built)
            build(list);
        for (std::size_t slot = slotOf(record);; slot = (slot + 1) & mask) {
            if (cells[slot].record == record)
                return cells[slot].position;
            if (cells[slot].record == nullptr)
                return std::nullopt;
        }
    }

private:
    struct Cell {
        const T* record = nullptr;
        std::size_t position = 0;
    };

    std::size_t slotOf(const T* record) const
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(record);
        return std::size_t((bits >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    }

    void build(const std::vector<T*>& list)
    {
        std::size_t size = 16;
        while (size < 2 * list.size())
            size *= 2;
        cells.assign(size, Cell{});
        mask = size - 1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::size_t slot = slotOf(list[i]);
            while (cells[slot].record != nullptr && cells[slot].record != list[i])
                slot = (slot + 1) & mask;
            if (cells[slot].record == nullptr)
                cells[slot] = {list[i], i};   // a record listed twice keeps its first position
        }
        built = true;
    }

    std::vector<Cell> cells;
    std::size_t mask = 0;
    bool built = false;
};
