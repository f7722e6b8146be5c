#pragma once

// The four moves of the picture strip as arithmetic on row numbers, so the strip widget only
// applies the result.

#include <QList>

enum class TMoveKind { mkFirst, mkUp, mkDown, mkLast };

struct TMoveResult {
    QList<int> order;    // order[newRow] = oldRow: a permutation of 0 .. count - 1
    QList<int> selected; // the selected rows at their new places, ascending
};

// Moves the `selected` rows of a list of `count` rows. Up swaps each selected row with its upper
// neighbour, from the topmost down; Down is its mirror. First and Last shift the whole selection
// until its outermost row reaches the edge, keeping the gaps between selected rows. A selected
// row blocked by the edge (or by a blocked selected row next to it) stays. Rows outside
// 0 .. count - 1 and repeated rows in `selected` are ignored.
TMoveResult MoveSelection(int count, QList<int> selected, TMoveKind kind);
