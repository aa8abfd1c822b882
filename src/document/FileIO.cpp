// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/FileIO.h>

#include "WholeFile.h"

#include <cstdlib>

#include <unistd.h>

extern "C" int writeFile(const char *path, const void *buffer, uint32_t length)
{
    return WholeFile::write(path, static_cast<const char *>(buffer), length) ? 1 : 0;
}

extern "C" int readFile(const char *path, void **buffer, uint32_t *length)
{
    if (buffer == nullptr || length == nullptr)
        return 0;
    *buffer = nullptr;
    *length = 0;

    size_t size = 0;
    const int fd = WholeFile::openForReading(path, &size);
    if (fd < 0)
        return 0;
    // The length is 32 bits wide: a larger file cannot be handed over whole.
    if (size > UINT32_MAX) {
        ::close(fd);
        return 0;
    }
    // malloc(0) may return null; one spare byte keeps an empty file a success.
    char *data = static_cast<char *>(std::malloc(size > 0 ? size : 1));
    if (data == nullptr) {
        ::close(fd);
        return 0;
    }
    if (!WholeFile::readFully(fd, data, size)) {
        std::free(data);
        ::close(fd);
        return 0;
    }
    ::close(fd);
    *buffer = data;
    *length = uint32_t(size);
    return 1;
}
