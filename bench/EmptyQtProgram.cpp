// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// A Qt program that makes its application object and ends: the start-up
// every command of the tool pays before any code of ours runs. Built with
// QUARVEL_WITH_LIBCRYPTO, it also loads libcrypto, as opening an envelope must.

#include <QCoreApplication>

#ifdef QUARVEL_WITH_LIBCRYPTO
#include <openssl/crypto.h>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
#ifdef QUARVEL_WITH_LIBCRYPTO
    // A call, so that the linker keeps the library.
    return OpenSSL_version_num() == 0 ? 1 : 0;
#else
    return 0;
#endif
}
