#pragma once

#include <QtGlobal>
#include <csignal>
#include <sys/resource.h>

// A file system that is full a few bytes past a file's end: while the object
// lives, writes beyond that size fail (EFBIG instead of ENOSPC, the same short
// write or failed write as a full disk).
class FullDisk
{
public:
    explicit FullDisk(qint64 bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_saved{};
};
