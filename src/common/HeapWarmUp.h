#pragma once

#include <cstddef>

// Memory that this thread is about to write, made resident ahead, while it
// has nothing else to do. The kernel maps a page of fresh memory at its first
// write, a microsecond or more apiece on a virtual machine: a window's first
// paint writes a few megabytes (its surface, its widgets' data), a few
// hundred such faults on the way to the window shown. A HeapWarmUp takes a
// block from the heap, writes a byte of each of its pages a step at a time,
// and gives the block back, where the heap keeps it for what comes next.
// Blocks up to its size are then taken from the heap instead of mapped apart,
// the surface among them, for as long as the program runs (as the C
// library itself does once a block that large has been given back).
class HeapWarmUp
{
public:
    // Each step writes this much.
    static constexpr std::size_t StepBytes = 256 * 1024;

    explicit HeapWarmUp(std::size_t bytes);
    ~HeapWarmUp();
    HeapWarmUp(const HeapWarmUp &) = delete;
    HeapWarmUp &operator=(const HeapWarmUp &) = delete;

    // Writes the next step's pages; false once all are written (or none could be taken).
    bool step();

private:
    char *m_block = nullptr;
    std::size_t m_bytes = 0;
    std::size_t m_written = 0;
};
