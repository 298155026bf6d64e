#pragma once
// How the window's frames kept to their budget: each frame's work split into the engine's step and the
// drawing, summed up at the end of a run as the frames that ran late and the 50th and 99th percentiles.

#include <cstddef>
#include <string>
#include <vector>

class FrameTimes
{
public:
    struct Percentiles
    {
        double p50 = 0;
        double p99 = 0;
    };
    struct Summary
    {
        std::size_t frames = 0;
        // Frames whose work took longer than the budget.
        std::size_t late = 0;
        Percentiles frame, step, draw;
    };

    explicit FrameTimes(double inBudgetSeconds);

    // One frame's work: the step (everything but the drawing) and the drawing, in seconds.
    void Add(double inStepSeconds, double inDrawSeconds);
    Summary Summarise() const;
    // One line: "3592 frames, 43 late (over 16.7 ms); frame p50 7.9 ms, p99 17.0 ms; step ...; draw ...".
    std::string Describe() const;

    double BudgetSeconds() const { return _budget; }

private:
    double _budget;
    std::vector<double> _step, _draw;
};
