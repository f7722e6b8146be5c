/*
 * Table tests for MoveSelection, which takes a row count, the selected rows and a kind of move,
 * and returns a new order and the new selection. In the order, order[newRow] is the old row now
 * shown there. Each table case is also checked for consistency: the rows selected afterwards must
 * hold the old selected rows, once rows out of range are dropped and repeats removed. A second
 * test checks, for every non-empty selection of six rows, that moving to the edge matches
 * repeating single steps until the edge is reached.
 */
#include "uStripMoves.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct TMoveCase {
    const char *name;
    int count;
    QList<int> selected;
    TMoveKind kind;
    QList<int> order;
    QList<int> newSelected;
};

// Lets GoogleTest show the case name instead of raw struct bytes when a case fails.
void PrintTo(const TMoveCase &c, std::ostream *out) { *out << c.name; }

class MoveSelectionTable : public testing::TestWithParam<TMoveCase> {};

TEST_P(MoveSelectionTable, GivesOrderAndSelection)
{
    const TMoveCase &c = GetParam();
    // Example, "up blocked at top": with {0,1,3}, row 0 cannot rise and row 1 is blocked behind
    // it. Only row 3 moves, giving order {0,1,3,2,4} and selection {0,1,2}.
    const TMoveResult result = MoveSelection(c.count, c.selected, c.kind);
    EXPECT_EQ(result.order, c.order);
    EXPECT_EQ(result.selected, c.newSelected);
    // The rows selected afterwards hold the pictures selected before.
    QList<int> carried;
    for (const int row : result.selected)
        carried << result.order[row];
    QList<int> before = c.selected;
    // The input may hold out-of-range rows and repeats, as in the "unsorted, repeated, out of
    // range" case, so it is normalised before comparing.
    before.removeIf([&c](int row) { return row < 0 || row >= c.count; });
    std::sort(before.begin(), before.end());
    before.erase(std::unique(before.begin(), before.end()), before.end());
    EXPECT_EQ(carried, before);
}

using enum TMoveKind;

INSTANTIATE_TEST_SUITE_P(Moves, MoveSelectionTable, testing::Values(
    TMoveCase{"up two neighbours", 5, {1, 2}, mkUp, {1, 2, 0, 3, 4}, {0, 1}},
    TMoveCase{"up keeps gap", 6, {2, 5}, mkUp, {0, 2, 1, 3, 5, 4}, {1, 4}},
    TMoveCase{"up blocked at top", 5, {0, 1, 3}, mkUp, {0, 1, 3, 2, 4}, {0, 1, 2}},
    TMoveCase{"down two neighbours", 5, {2, 3}, mkDown, {0, 1, 4, 2, 3}, {3, 4}},
    TMoveCase{"down blocked at bottom", 5, {4, 2}, mkDown, {0, 1, 3, 2, 4}, {3, 4}},
    TMoveCase{"first keeps gaps", 7, {2, 5}, mkFirst, {2, 0, 1, 5, 3, 4, 6}, {0, 3}},
    TMoveCase{"last keeps gaps", 7, {1, 4}, mkLast, {0, 2, 3, 1, 5, 6, 4}, {3, 6}},
    TMoveCase{"first already at top", 4, {0, 2}, mkFirst, {0, 1, 2, 3}, {0, 2}},
    TMoveCase{"last with nothing selected", 3, {}, mkLast, {0, 1, 2}, {}},
    TMoveCase{"all selected stay", 3, {0, 1, 2}, mkDown, {0, 1, 2}, {0, 1, 2}},
    TMoveCase{"unsorted, repeated, out of range", 4, {3, -1, 1, 9, 1}, mkUp, {1, 0, 3, 2}, {0, 2}},
    TMoveCase{"empty list", 0, {0}, mkFirst, {}, {}}));

// Move first and Move last are Move up and Move down repeated until the edge is reached, for
// every selection of a six-row list.
TEST(MoveSelection, ToTheEdgeIsTheStepRepeated)
{
    constexpr int count = 6;
    // Masks run from 1 to 63. Each bit selects one row, and mask 0 is skipped because atEdge reads
    // the first or last selected row.
    for (unsigned mask = 1; mask < (1u << count); ++mask) {
        QList<int> selected;
        for (int row = 0; row < count; ++row) {
            if (mask & (1u << row))
                selected << row;
        }
        for (const auto &[edge, step] : {std::pair{mkFirst, mkUp}, std::pair{mkLast, mkDown}}) {
            SCOPED_TRACE(testing::Message() << "mask " << mask << (edge == mkFirst ? " first" : " last"));
            QList<int> order{0, 1, 2, 3, 4, 5};
            QList<int> rows = selected;
            const auto atEdge = [&] { return edge == mkFirst ? rows.first() == 0 : rows.last() == count - 1; };
            while (!atEdge()) {
                const TMoveResult once = MoveSelection(count, rows, step);
                QList<int> next;
                // Combines the step's order with the order so far, so each entry still names an
                // original row. For example, identity followed by {1,0,2,…} gives {1,0,2,…}.
                for (const int old : once.order)
                    next << order[old];
                order = next;
                rows = once.selected;
            }
            const TMoveResult direct = MoveSelection(count, selected, edge);
            EXPECT_EQ(direct.order, order);
            EXPECT_EQ(direct.selected, rows);
        }
    }
}

} // namespace
