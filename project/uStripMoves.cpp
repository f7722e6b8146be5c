#include "uStripMoves.h"

#include <algorithm>
#include <numeric>

namespace {

QList<int> Clean(int count, QList<int> rows)
{
    rows.removeIf([count](int row) { return row < 0 || row >= count; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QList<int> Identity(int count)
{
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

TMoveResult StepUp(int count, const QList<int> &selected)
{
    TMoveResult result{Identity(count), {}};
    // Taken from the top down, a selected row's upper neighbour is selected only when both sit
    // in the run of selected rows that starts at row 0 and cannot move.
    int stuck = -1;
    for (const int row : selected) {
        if (row == stuck + 1) {
            stuck = row;
            result.selected << row;
            continue;
        }
        std::swap(result.order[row - 1], result.order[row]);
        result.selected << row - 1;
    }
    return result;
}

// Every selected row moves up by `shift`; the other rows fill the free places in their order,
// which is what repeating StepUp `shift` times gives.
TMoveResult ShiftUp(int count, const QList<int> &selected, int shift)
{
    TMoveResult result{QList<int>(count, -1), {}};
    for (const int row : selected) {
        result.order[row - shift] = row;
        result.selected << row - shift;
    }
    int place = 0;
    for (int row = 0; row < count; ++row) {
        if (std::binary_search(selected.begin(), selected.end(), row))
            continue;
        while (result.order[place] != -1)
            ++place;
        result.order[place] = row;
    }
    return result;
}

TMoveResult Up(int count, const QList<int> &selected, bool toTheEdge)
{
    if (selected.isEmpty())
        return {Identity(count), {}};
    return toTheEdge ? ShiftUp(count, selected, selected.first()) : StepUp(count, selected);
}

QList<int> Mirrored(int count, const QList<int> &rows)
{
    QList<int> mirrored;
    mirrored.reserve(rows.size());
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        mirrored << count - 1 - *row;
    return mirrored;
}

} // namespace

TMoveResult MoveSelection(int count, QList<int> selected, TMoveKind kind)
{
    count = std::max(count, 0);
    selected = Clean(count, std::move(selected));
    if (kind == TMoveKind::mkUp || kind == TMoveKind::mkFirst)
        return Up(count, selected, kind == TMoveKind::mkFirst);

    // Down is Up on the list read from the bottom.
    const TMoveResult up = Up(count, Mirrored(count, selected), kind == TMoveKind::mkLast);
    TMoveResult result{QList<int>(count), Mirrored(count, up.selected)};
    for (int row = 0; row < count; ++row)
        result.order[row] = count - 1 - up.order[count - 1 - row];
    return result;
}
