#pragma once

// The widths of a two-column list kept in one integer of the profile: the width of column 1 in
// pixels times 65536 plus the width of column 2 taken as a signed 16-bit number. Unpacked, each
// half is read as an unsigned 16-bit width; 0 lets the list choose its default width.
struct PackedColumnWidths {
    int first = 0;
    int second = 0;

    static int pack(int first, int second);
    static PackedColumnWidths unpack(int packed);

    friend bool operator==(const PackedColumnWidths&, const PackedColumnWidths&) = default;
};
