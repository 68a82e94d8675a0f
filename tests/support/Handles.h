// Handles that tests give the game's asset tables, so that a recorded kit
// call tells exactly which cell was drawn.
#pragma once

#include <cstddef>

namespace testsupport {

// Cell c of the table gets the handle base + c, for every cell it has.
template <std::size_t N>
void NumberCells(int (&table)[N], int base) {
    for (std::size_t i = 0; i < N; ++i) table[i] = base + static_cast<int>(i);
}

}  // namespace testsupport
