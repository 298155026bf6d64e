#pragma once
// What the run holds in memory: the process's resident memory (which, with a window, counts the graphics
// driver's own copies of the pictures) beside our own heap, the C++ allocations of the game. Counting needs
// MemoryReport.cpp linked into the program: it replaces the global allocation functions.

#include <cstddef>
#include <string>

namespace memory
{
struct Figures
{
    std::size_t resident = 0, residentPeak = 0;  // bytes, as the system counts them; 0 when unknown
    std::size_t heap = 0, heapPeak = 0;          // bytes of C++ allocations live now and at most
    bool heapCounted = false;                    // not under a sanitizer that owns the heap
};

Figures Measure();
// One line: "resident 120.5 MiB (peak 130.0 MiB), our heap 40.2 MiB (peak 52.1 MiB)".
std::string Describe(const Figures& figures);
}  // namespace memory
