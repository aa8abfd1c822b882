// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/TemplateFiller.h>

#include <QCommandLineParser>

#include <optional>

// The values fill and merge take besides the profile's: --set "[X]=value"
// (repeatable), --values FILE (fill: one record of a JSON object, CSV, XLSX
// or ODS) and --no-profile.
namespace FillValues {

void addOptions(QCommandLineParser &parser, bool withValuesFile);

// The profile's values in `language`, or none with --no-profile; null after
// a message when a store given does not exist (a mistyped store would fill
// every placeholder with nothing). `ready`: whether the profile is complete.
std::optional<TemplateFiller::Replacements> profile(const QCommandLineParser &parser,
                                                    const QString &command, const QString &language,
                                                    bool *ready);

// The values given: --set first, then --values; null after a message (with
// the exit code in `exitCode`) when one cannot be used.
std::optional<TemplateFiller::Replacements> given(const QCommandLineParser &parser,
                                                  const QString &command, int *exitCode);

// `values` with `profile` under them: a value given wins.
TemplateFiller::Replacements over(const TemplateFiller::Replacements &values,
                                  const TemplateFiller::Replacements &profile);

} // namespace FillValues
