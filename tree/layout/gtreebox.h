#pragma once

class GPerson;

// One box of the chart: its centre in chart units (pixels at zoom 1, y growing upward) and the
// person shown, who is not owned. A person reached twice by the walks has two boxes.
struct GTreeBox {
    int x = 0;
    int y = 0;
    GPerson* person = nullptr;

    friend bool operator==(const GTreeBox&, const GTreeBox&) = default;
};
