#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The nearest-rank percentile: the smallest time that at least inShare of the frames kept to.
double Percentile(std::vector<double> inTimes, double inShare)
{
    if (inTimes.empty())
        return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(inShare * static_cast<double>(inTimes.size())));
    const auto at = inTimes.begin() + static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(rank, 1, inTimes.size()) - 1);
    std::nth_element(inTimes.begin(), at, inTimes.end());
    return *at;
}

FrameTimes::Percentiles PercentilesOf(const std::vector<double>& inTimes)
{
    return {Percentile(inTimes, 0.50), Percentile(inTimes, 0.99)};
}
}  // namespace

FrameTimes::FrameTimes(double inBudgetSeconds) : _budget(inBudgetSeconds)
{
}

void FrameTimes::Add(double inStepSeconds, double inDrawSeconds)
{
    // Ten minutes at 60 fps before the lists grow, so that the measuring stays out of the frames it
    // measures; taken at the first frame, so that a run that measures nothing holds nothing.
    if (_step.capacity() == 0)
    {
        _step.reserve(36000);
        _draw.reserve(36000);
    }
    _step.push_back(std::max(inStepSeconds, 0.0));
    _draw.push_back(std::max(inDrawSeconds, 0.0));
}

FrameTimes::Summary FrameTimes::Summarise() const
{
    Summary summary;
    summary.frames = _step.size();
    std::vector<double> frame(_step.size());
    for (std::size_t i = 0; i < frame.size(); ++i)
    {
        frame[i] = _step[i] + _draw[i];
        if (frame[i] > _budget)
            ++summary.late;
    }
    summary.frame = PercentilesOf(frame);
    summary.step = PercentilesOf(_step);
    summary.draw = PercentilesOf(_draw);
    return summary;
}

std::string FrameTimes::Describe() const
{
    const Summary s = Summarise();
    char line[256];
    std::snprintf(line, sizeof line,
                  "%zu frames, %zu late (over %.1f ms); frame p50 %.1f ms, p99 %.1f ms; step p50 %.1f ms, p99 %.1f "
                  "ms; draw p50 %.1f ms, p99 %.1f ms",
                  s.frames, s.late, _budget * 1000, s.frame.p50 * 1000, s.frame.p99 * 1000, s.step.p50 * 1000,
                  s.step.p99 * 1000, s.draw.p50 * 1000, s.draw.p99 * 1000);
    return line;
}
