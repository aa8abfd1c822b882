// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "CliFixture.h"
#include "ScopedEnvironment.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What a command loads is most of what it costs to start: each command must
// load only the libraries it uses. The dynamic loader says what it loads when
// LD_DEBUG=files is set.
class LoadedLibraries : public Cli
{
protected:
    // The file names of the shared objects the tool loaded for `arguments`.
    QStringList loaded(const QStringList &arguments, const CliRun &run = {})
    {
        TestSupport::ScopedEnvironment environment;
        environment.set("LD_DEBUG", u"files"_s);
        const auto result = quarvel(arguments, run);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        QStringList names;
        static const QRegularExpression file(u"\\bfile=(\\S+)"_s);
        for (auto match = file.globalMatch(QString::fromUtf8(result.err)); match.hasNext();)
            names.append(match.next().captured(1).section(u'/', -1));
        return names;
    }

    static bool anyStartsWith(const QStringList &names, const QString &prefix)
    {
        return std::any_of(names.cbegin(), names.cend(),
                           [&](const QString &name) { return name.startsWith(prefix); });
    }
};

} // namespace

TEST_F(LoadedLibraries, ScriptsStartWithoutDBus)
{
    const QString script = path(u"script.lua"_s);
    TestSupport::writeAll(script, "function empty() return { \"ok\" } end\n");
    const QStringList names = loaded({u"script"_s, script, u"empty"_s});
    // The listing is there: the module that holds the command was loaded.
    EXPECT_TRUE(names.contains(u"quarvel-script-commands.so"_s)) << names.join(u' ').toStdString();
    for (const QString &unused : {u"libQt6DBus"_s, u"libdbus-1"_s, u"libQuarvelDesktop"_s})
        EXPECT_FALSE(anyStartsWith(names, unused)) << unused.toStdString();
}
