// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "PrefsFixture.h"
#include "PythonSupport.h"

#include <Quarvel/private/AtomicFile.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// 64 KiB in each store, so that a save takes long enough to be cut short.
const QString kPayload = u"0123456789abcdef"_s.repeated(4096);

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                  QDir::Hidden);
}

} // namespace

using CrashConsistency = Prefs;

// Constructing a manager removes what saves killed in the middle left beside
// its stores, and nothing else.
TEST_F(CrashConsistency, LeftoversOfKilledSavesAreRemovedAtConstruction)
{
    writeStore(userPath(), {{u"FirstName"_s, u"Ann"_s}});
    writeStore(systemPath(), {{u"Cache"_s, u"x"_s}});
    const QString userLeftover = AtomicFile::temporaryPrefix(userPath()) + u"Killed"_s;
    const QString systemLeftover = AtomicFile::temporaryPrefix(systemPath()) + u"Killed"_s;
    const QString live = AtomicFile::temporaryPrefix(userPath()) + u"Saving"_s;
    const QString backup = userPath() + u".backup"_s;
    for (const QString &file : {userLeftover, systemLeftover, live, backup})
        ASSERT_TRUE(writeAll(file, "x"));
    // Another process's save in progress (a lock belongs to the open file).
    const int saving = ::open(QFile::encodeName(live).constData(), O_RDONLY);
    ASSERT_GE(saving, 0);
    ASSERT_EQ(::flock(saving, LOCK_EX), 0);

    const auto prefs = manager();
    EXPECT_EQ(prefs->firstName(), u"Ann"_s);
    EXPECT_FALSE(QFileInfo::exists(userLeftover));
    EXPECT_FALSE(QFileInfo::exists(systemLeftover));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(backup));
    ::close(saving);
}

// Saves killed with SIGKILL at random moments leave each store whole, with its
// old or its new contents as python3's plistlib reads them, and nothing that
// the next manager does not clear away.
TEST_F(CrashConsistency, SavesKilledAtRandomLeaveWholeStores)
{
    constexpr int kTrials = 40;
    const QString userFolder = QFileInfo(userPath()).absolutePath();
    const QString systemFolder = QFileInfo(systemPath()).absolutePath();
    writeStore(userPath(), {{u"Cache"_s, u"start"_s}, {u"Payload"_s, kPayload}});
    writeStore(systemPath(), {{u"Cache"_s, u"start"_s}, {u"Payload"_s, kPayload}});
    const QString copies = m_folder.filePath(u"copies"_s);
    ASSERT_TRUE(QDir().mkpath(copies));

    // How long a save takes here (the longest of three), so that kills fall
    // all through one.
    qint64 saveMicroseconds = 200;
    for (int i = 0; i < 3; ++i) {
        const auto prefs = manager();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
        saveMicroseconds = std::max<qint64>(timer.nsecsElapsed() / 1000, saveMicroseconds);
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    int leftovers = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const auto prefs = manager();
        prefs->setListInfo(u"trial-%1"_s.arg(trial)); // in both stores
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(started[0]);
            const char go = 1;
            (void)!::write(started[1], &go, 1);
            prefs->save();
            ::_exit(0);
        }
        // From the start of the save to a little after its usual end.
        ::close(started[1]);
        char go = 0;
        (void)!::read(started[0], &go, 1);
        ::close(started[0]);
        ::usleep(useconds_t(random.bounded(qint64(0), saveMicroseconds * 3 / 2)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        for (const QString &folder : {userFolder, systemFolder}) {
            const QStringList files = filesIn(folder);
            leftovers += int(files.size()) - 1;
            for (const QString &name : files)
                EXPECT_TRUE(name == u"Paperlyn.plist"_s ||
                            name.startsWith(AtomicFile::temporaryPrefix(u"Paperlyn.plist"_s)))
                    << qPrintable(name);
        }
        ASSERT_TRUE(QFile::copy(userPath(), copies + u"/%1.user"_s.arg(trial)));
        ASSERT_TRUE(QFile::copy(systemPath(), copies + u"/%1.system"_s.arg(trial)));
        // The next manager clears what the killed save left.
        manager();
        EXPECT_EQ(filesIn(userFolder), QStringList{u"Paperlyn.plist"_s});
        EXPECT_EQ(filesIn(systemFolder), QStringList{u"Paperlyn.plist"_s});
    }

    const QString check = uR"(
import plistlib, sys
folder, trials, payload = sys.argv[1], int(sys.argv[2]), sys.argv[3]
previous = {'user': 'start', 'system': 'start'}
saved = 0
for trial in range(trials):
    for store in ('user', 'system'):
        with open('%s/%d.%s' % (folder, trial, store), 'rb') as f:
            value = plistlib.load(f)
        new = 'trial-%d' % trial
        assert value['Cache'] in (previous[store], new), (trial, store, value['Cache'])
        assert value['Payload'] == payload, (trial, store)
        saved += value['Cache'] == new
        previous[store] = value['Cache']
print(saved)
)"_s;
    const ProcessResult python =
        PythonSupport::runPython(check, {copies, QString::number(kTrials), kPayload});
    EXPECT_EQ(python.exitCode, 0) << python.err.constData();
    std::cout << "[ kills    ] " << kTrials << " saves of up to " << saveMicroseconds
              << " us killed; stores whole with new contents: " << python.out.trimmed().constData()
              << " of " << 2 * kTrials
              << ", the rest whole with old contents; temporary files left: " << leftovers
              << ", all removed\n";
}
