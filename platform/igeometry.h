#pragma once

#include <algorithm>

// Points, sizes and rectangles in the program's own coordinates: whole pixels (or chart units),
// x growing to the right and y growing UPWARD from the bottom edge. Pure values without Qt, so the
// tree layout can use them with no display. The graphic context turns them into device pixels.

struct IPoint {
    int x = 0;
    int y = 0;

    IPoint operator+(IPoint other) const { return {x + other.x, y + other.y}; }
    IPoint operator-(IPoint other) const { return {x - other.x, y - other.y}; }
    IPoint& operator+=(IPoint other) { x += other.x; y += other.y; return *this; }
    IPoint& operator-=(IPoint other) { x -= other.x; y -= other.y; return *this; }
    friend bool operator==(const IPoint&, const IPoint&) = default;
};

struct ISize {
    int width = 0;
    int height = 0;

    friend bool operator==(const ISize&, const ISize&) = default;
};

// A rectangle given by its lower-left and upper-right corners. width() and height() are the
// differences of the corners; drawing a rectangle covers both corners, so a rectangle from (0, 0)
// to (w - 1, h - 1) fills a w by h window exactly.
struct IRectangle {
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;

    constexpr IRectangle() = default;
    constexpr IRectangle(int left, int bottom, int right, int top)
        : minX(left), minY(bottom), maxX(right), maxY(top) {}
    // From a lower-left corner and a size: the upper-right corner is corner + size.
    constexpr IRectangle(IPoint lowerLeft, ISize size)
        : minX(lowerLeft.x), minY(lowerLeft.y),
          maxX(lowerLeft.x + size.width), maxY(lowerLeft.y + size.height) {}
    // From two opposite corners in any order.
    constexpr IRectangle(IPoint a, IPoint b)
        : minX(std::min(a.x, b.x)), minY(std::min(a.y, b.y)),
          maxX(std::max(a.x, b.x)), maxY(std::max(a.y, b.y)) {}

    constexpr int width() const { return maxX - minX; }
    constexpr int height() const { return maxY - minY; }
    constexpr ISize size() const { return {width(), height()}; }
    constexpr IPoint bottomLeft() const { return {minX, minY}; }
    constexpr IPoint topRight() const { return {maxX, maxY}; }
    constexpr IPoint center() const { return {minX + width() / 2, minY + height() / 2}; }
    constexpr bool isEmpty() const { return width() <= 0 || height() <= 0; }

    // Edges count as inside.
    constexpr bool contains(IPoint p) const
    {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
    // True when the two overlap with an area; touching edges do not count.
    constexpr bool intersects(const IRectangle& other) const
    {
        return minX < other.maxX && other.minX < maxX && minY < other.maxY && other.minY < maxY;
    }
    // The smallest rectangle holding both.
    constexpr IRectangle unitedWith(const IRectangle& other) const
    {
        return {std::min(minX, other.minX), std::min(minY, other.minY),
                std::max(maxX, other.maxX), std::max(maxY, other.maxY)};
    }
    constexpr IRectangle movedBy(IPoint offset) const
    {
        return {minX + offset.x, minY + offset.y, maxX + offset.x, maxY + offset.y};
    }
    // Widened by dx on the left and right and by dy at the bottom and top.
    constexpr IRectangle expandedBy(int dx, int dy) const
    {
        return {minX - dx, minY - dy, maxX + dx, maxY + dy};
    }

    friend bool operator==(const IRectangle&, const IRectangle&) = default;
};
