// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// unrar x -av- -y -c- ARCHIVE *.* DESTINATION
//
// Extracts every member of ARCHIVE with its full path into DESTINATION, which
// is created when missing; existing files are overwritten. Nothing is ever
// written outside DESTINATION: the program may run with administrator rights.
#include "ExitStatus.h"
#include "Extractor.h"
#include "VolumeNames.h"

#include <clocale>
#include <cstdio>
#include <string_view>

namespace {

bool isTheOneVector(int argc, char **argv)
{
    if (argc != 8)
        return false;
    const std::string_view fixed[] = {"x", "-av-", "-y", "-c-"};
    for (int i = 0; i < 4; ++i) {
        if (fixed[i] != argv[i + 1])
            return false;
    }
    return std::string_view(argv[6]) == "*.*" && *argv[5] != '\0' && *argv[7] != '\0';
}

} // namespace

int main(int argc, char **argv)
{
    if (!isTheOneVector(argc, argv)) {
        std::fputs("unrar: usage: unrar x -av- -y -c- ARCHIVE *.* DESTINATION\n", stderr);
        return int(ExitStatus::Usage);
    }
    // Names are read and written in UTF-8 whatever the caller's locale (a
    // privileged launch often has none).
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "");

    Extractor extractor(VolumeNames::of(argv[5]), argv[7]);
    return int(extractor.run());
}
