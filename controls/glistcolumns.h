#pragma once

#include <array>
#include <string>

// The column table of a list control: at most ten contiguous columns, each with its title, left
// edge and width in content pixels, and the header hit test and border-drag arithmetic that the
// list's painting, its mouse handling and the tests share. Columns are numbered from 1. Pure logic:
// no widget, no font.
class GListColumns {
public:
    static constexpr int maximumCount = 10;
    // A dragged border never makes a column narrower than this.
    static constexpr int smallestWidth = 4;
    // Half the width of the zone around a column's right edge in which the pointer grabs the border.
    static constexpr int borderReach = 3;

    struct Column {
        int x = 0;
        int width = 0;
        std::string title;
    };

    // What the pointer is over in the header; column 0 when it is over nothing.
    enum class HeaderSpot { nothing, border, title };
    struct HeaderHit {
        HeaderSpot spot = HeaderSpot::nothing;
        int column = 0;
        friend bool operator==(const HeaderHit&, const HeaderHit&) = default;
    };

    // Appends a column at the current total width; false (and nothing added) when ten exist already.
    bool add(const std::string& title, int width);

    int count() const { return columnCount; }
    // Title, left edge and width of column n; empty and 0 for n outside 1..count.
    std::string title(int n) const;
    int x(int n) const;
    int width(int n) const;
    int totalWidth() const { return total; }

    // The header spot under x, in header coordinates, with the list scrolled to horizontalOffset
    // (1 = not scrolled). While a title is pressed only titles are found, never borders.
    HeaderHit hitTest(int x, int horizontalOffset, bool titlePressed) const;

    // Dragging the right border of column k to header x: the width it gets, never below
    // max(smallestWidth, minimumWidth).
    int draggedWidth(int k, int pointerX, int horizontalOffset, int minimumWidth) const;
    // Sets the width of column k and moves the later columns; nothing for k outside 1..count.
    void setWidth(int k, int width);

    // The horizontal offset that brings the next column edge to the left or right to the left edge
    // (the "column edge" keys and page clicks of the horizontal bar); the given offset when no column
    // lies under it.
    int columnEdgeLeft(int horizontalOffset) const;
    int columnEdgeRight(int horizontalOffset) const;

private:
    bool valid(int n) const { return n >= 1 && n <= columnCount; }
    int currentColumn(int horizontalOffset) const;

    std::array<Column, maximumCount> columns{};
    int columnCount = 0;
    int total = 0;
};
