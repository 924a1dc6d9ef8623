#include "common/HeapWarmUp.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

HeapWarmUp::HeapWarmUp(std::size_t bytes)
{
    // The C library maps a large block apart and unmaps it when it is given
    // back, and gives the top of the heap back to the system above a
    // threshold: both are raised above the block and its bookkeeping, or its
    // pages would go.
    constexpr std::size_t Largest = INT_MAX / 4;
    if (bytes == 0 || bytes > Largest)
        return;
    const std::size_t limit = bytes + StepBytes;
    if (mallopt(M_MMAP_THRESHOLD, int(limit)) == 0 || mallopt(M_TRIM_THRESHOLD, int(2 * limit)) == 0)
        return;
    m_block = static_cast<char *>(std::malloc(bytes));
    if (m_block)
        m_bytes = bytes;
}

HeapWarmUp::~HeapWarmUp()
{
    std::free(m_block);
}

bool HeapWarmUp::step()
{
    if (m_written >= m_bytes)
        return false;
    static const std::size_t page = std::size_t(std::max(sysconf(_SC_PAGESIZE), 4096L));
    const std::size_t end = std::min(m_written + StepBytes, m_bytes);
    // Volatile: writes to a block given back unread are otherwise left out.
    volatile char *const block = m_block;
    for (std::size_t at = m_written; at < end; at += page)
        block[at] = 0;
    m_written = end;
    return m_written < m_bytes;
}
