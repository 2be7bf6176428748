#pragma once

// Tells a loop over `count` records when it has gone another 64th of the way: at every position
// that is a multiple of count / 64 + 1. Positions come in rising order; only those steps divide.
class ProgressSteps {
public:
    explicit ProgressSteps(int count) : step(count / 64 + 1) {}

    bool isDue(int position)
    {
        if (position < next)
            return false;
        next = (position / step + 1) * step;
        return position % step == 0;
    }

private:
    int step;
    int next = 0;
};
