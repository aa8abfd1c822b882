// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// unrar x -av- -y -c- ARCHIVE *.* DESTINATION
// unrar t -av- -y -c- ARCHIVE *.* DESTINATION
//
// x extracts every member of ARCHIVE with its full path into DESTINATION,
// which is created when missing; existing files are replaced. Nothing is
// ever written outside DESTINATION: the program may run with administrator
// rights. t checks that ARCHIVE opens and lists and that what it unpacks to
// fits in DESTINATION's file system, and writes nothing.
#include "ExitStatus.h"
#include "Extractor.h"
#include "VolumeNames.h"

#include <clocale>
#include <cstdio>
#include <string_view>

namespace {

bool isAKnownVector(int argc, char **argv)
{
    if (argc != 8)
        return false;
    const std::string_view command = argv[1];
    if (command != "x" && command != "t")
        return false;
    const std::string_view fixed[] = {"-av-", "-y", "-c-"};
    for (int i = 0; i < 3; ++i) {
        if (fixed[i] != argv[i + 2])
            return false;
    }
    return std::string_view(argv[6]) == "*.*" && *argv[5] != '\0' && *argv[7] != '\0';
}

} // namespace

int main(int argc, char **argv)
{
    if (!isAKnownVector(argc, argv)) {
        std::fputs("unrar: usage: unrar x -av- -y -c- ARCHIVE *.* DESTINATION\n"
                   "       unrar t -av- -y -c- ARCHIVE *.* DESTINATION\n",
                   stderr);
        return int(ExitStatus::Usage);
    }
    // Names are read and written in UTF-8 whatever the caller's locale (a
    // privileged launch often has none).
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "");

    const auto mode = *argv[1] == 't' ? Extractor::Mode::Check : Extractor::Mode::Extract;
    Extractor extractor(VolumeNames::of(argv[5]), argv[7], mode);
    return int(extractor.run());
}
