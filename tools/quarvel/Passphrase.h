#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>

// Where the tool takes a passphrase from. Never from a command-line argument,
// which other users can read: a file (or "-" for standard input), the
// QUARVEL_PASSPHRASE environment variable, or a prompt without echo.
namespace Passphrase {

QCommandLineOption fileOption();
void addOptions(QCommandLineParser &parser);

// Sealing asks twice at a prompt and refuses an empty passphrase.
enum class Purpose
{
    Open,
    Seal
};

struct Result
{
    std::optional<QString> passphrase;
    int exitCode = 0; // when there is no passphrase
};

// Reports its own failures on stderr.
Result obtain(const QCommandLineParser &parser, Purpose purpose);

} // namespace Passphrase
