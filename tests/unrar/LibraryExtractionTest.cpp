// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// System::extractFile with the extractor the library ships, found among its
// resources, as the user and with rights from the test backend (which starts
// programs as the current user and never raises privileges).

#include "StandardErrorCapture.h"
#include "UnrarFixture.h"

#include <Quarvel/Authorization.h>
#include <Quarvel/System.h>
#include <Quarvel/TestAuthorizationBackend.h>

namespace {

// The parameter chooses between System::extractFile with a fourth nullptr argument (withRights)
// and the three-argument form.
class LibraryExtraction : public UnrarFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        UnrarFixture::SetUp();
        // A fresh backend per test, set to answer Success, so requests() and launches() record
        // only this test's calls.
        m_backend = std::make_shared<TestAuthorizationBackend>();
        m_backend->setAnswer(Authorization::Success);
        Authorization::setBackend(m_backend);
    }
    // Clears the global backend so that no later test sees this one.
    void TearDown() override { Authorization::setBackend(nullptr); }

    bool withRights() const { return GetParam(); }

    bool extract(const QString &archive, const QString &into, const QString &deletePath)
    {
        return withRights() ? System::extractFile(archive, into, deletePath, nullptr)
                            : System::extractFile(archive, into, deletePath);
    }

    std::shared_ptr<TestAuthorizationBackend> m_backend;
};

TEST_P(LibraryExtraction, UnpacksIntoAFolderWithANonAsciiName)
{
    const QString archive =
        writeArchive(u"forms.rar"_s, u"rar5"_s,
                     {folder(u"Lettres"_s), file(u"Lettres/résumé.txt"_s, u"Mon résumé\n"_s),
                      file(u"empty.txt"_s, QString())});
    // A non-ASCII folder two levels under the root. It serves as both the destination and the path
    // to delete.
    const QString into = path(u"Téléchargements/formulaires"_s);
    // What was there before goes first.
    ASSERT_TRUE(QDir().mkpath(into + u"/old"_s));

    // into is also the delete path, so the "old" folder made above must be gone: the expected
    // listing has no "old/".
    ASSERT_TRUE(extract(archive, into, into));

    EXPECT_EQ(destinationContent(into),
              (QStringList{u"Lettres/"_s, u"Lettres/résumé.txt"_s, u"empty.txt"_s}));
    EXPECT_EQ(TestSupport::readAll(into + u"/Lettres/résumé.txt"_s), "Mon résumé\n");
    if (withRights()) {
        // One request, for the extractor, and the check, deletion and
        // extraction started with the right, the paths whole.
        ASSERT_EQ(m_backend->requests().size(), 1);
        EXPECT_TRUE(m_backend->requests().constFirst().endsWith(u"/unrar"_s));
        // Three launches in order: the "t" check, then /bin/rm -rf on the delete path, then the
        // "x" extraction. mid(1) drops the first element, which is matched separately by the
        // request ending in "/unrar".
        ASSERT_EQ(m_backend->launches().size(), 3);
        EXPECT_EQ(m_backend->launches().at(0).mid(1),
                  (QStringList{u"t"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, archive, u"*.*"_s, into}));
        EXPECT_EQ(m_backend->launches().at(1), (QStringList{u"/bin/rm"_s, u"-rf"_s, into}));
        EXPECT_EQ(m_backend->launches().at(2).mid(1),
                  (QStringList{u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, archive, u"*.*"_s, into}));
    }
}

TEST_P(LibraryExtraction, ADamagedArchiveIsAFailure)
{
    const QString archive =
        writeArchive(u"damaged.rar"_s, u"rar4"_s,
                     {with(file(u"damaged.txt"_s, u"damaged content\n"_s), u"badCrc"_s, true)});

    // The delete path is empty here. The member with the bad checksum must not remain on disk.
    EXPECT_FALSE(extract(archive, destination(), QString()));
    EXPECT_FALSE(QFileInfo::exists(inDestination(u"damaged.txt"_s)));
}

// The old copy goes only once the archive is known to open, list and fit.
TEST_P(LibraryExtraction, AnArchiveThatCannotBeExtractedDeletesNothing)
{
    const QString old = path(u"important"_s);
    ASSERT_TRUE(QDir().mkpath(old));
    ASSERT_TRUE(TestSupport::writeAll(old + u"/letter.txt"_s, "keep me\n"));
    ASSERT_TRUE(TestSupport::writeAll(path(u"bad.zip"_s), "not an archive\n"));
    // A member that says it unpacks to a petabyte.
    const QJsonObject huge{{u"name"_s, u"huge.bin"_s},
                           {u"text"_s, u"0"_s.repeated(1000)},
                           {u"declaredSize"_s, double(1LL << 50)}};
    const QString tooBig = writeArchive(u"huge.zip"_s, u"zip"_s, {huge});

    // An unreadable file, a missing one and one declaring 2^50 bytes. Each must fail before the rm
    // step, so letter.txt survives and no destination appears.
    for (const QString &archive : {path(u"bad.zip"_s), path(u"missing.zip"_s), tooBig}) {
        EXPECT_FALSE(extract(archive, destination(), old)) << qPrintable(archive);
        EXPECT_EQ(TestSupport::readAll(old + u"/letter.txt"_s), "keep me\n") << qPrintable(archive);
        EXPECT_FALSE(QFileInfo::exists(destination())) << qPrintable(archive);
    }
}

TEST_P(LibraryExtraction, NothingIsWrittenOutsideTheDestination)
{
    const QString archive = writeArchive(
        u"hostile.rar"_s, u"rar5"_s,
        {file(u"../outside/keep.txt"_s, u"overwritten\n"_s), link(u"escape"_s, u"../outside"_s),
         file(u"escape/new.txt"_s, u"through the link\n"_s), file(u"fine.txt"_s, u"fine\n"_s)});
    const QStringList before = outsideDestination();

    // The call reports failure, yet fine.txt still lands, so members that climb out or pass
    // through the escaping link are skipped without stopping the rest.
    EXPECT_FALSE(extract(archive, destination(), QString()));

    EXPECT_EQ(outsideDestination(), before);
    EXPECT_EQ(TestSupport::readAll(inDestination(u"fine.txt"_s)), "fine\n");
}

// The extractor's own message completes the reason, and what it writes
// never reaches the application's standard error.
TEST_P(LibraryExtraction, AFailureSaysWhatTheExtractorSaid)
{
    const QJsonObject damaged =
        with(file(u"damaged.txt"_s, u"damaged content\n"_s), u"badCrc"_s, true);
    const QJsonObject climbing = file(u"../outside/keep.txt"_s, u"overwritten\n"_s);
    // A hostile archive: thousands of members that each earn a message, and
    // then the damage.
    QJsonArray hostile;
    // 5000 climbing members each earn a message before the damaged one. The expected reason still
    // names only the checksum error, however many skips came first.
    for (int i = 0; i < 5000; ++i)
        hostile.append(file(u"../outside/%1.txt"_s.arg(i), QString()));
    hostile.append(damaged);
    struct Case
    {
        const char *name;
        QString format;
        QJsonArray members;
        QString expected;
    };
    const Case cases[] = {
        {"a damaged member",
         u"rar4"_s,
         {damaged},
         u"the archive is damaged: damaged.txt: checksum error; the file was removed"_s},
        {"a climbing member",
         u"rar5"_s,
         {climbing, file(u"fine.txt"_s, u"fine\n"_s)},
         u"some members were skipped as unsafe: ../outside/keep.txt: skipped: the path leads "
         u"outside the destination"_s},
        {"damage after many climbing members", u"rar5"_s, hostile,
         u"the archive is damaged: damaged.txt: checksum error; the file was removed"_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QString archive = writeArchive(u"archive.rar"_s, row.format, row.members);
        // Captures the process's standard error around the call. What it collects must stay empty,
        // even for the archive with 5000 messages.
        StandardErrorCapture standardError;
        ASSERT_TRUE(standardError.isCapturing());
        const bool extracted = extract(archive, destination(), QString());
        const QByteArray written = standardError.text();
        EXPECT_FALSE(extracted);
        EXPECT_EQ(System::errorString(), row.expected);
        EXPECT_EQ(written, QByteArray());
    }
}

INSTANTIATE_TEST_SUITE_P(AsTheUserAndWithRights, LibraryExtraction, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // Names the two instances: true becomes WithRights, false becomes
                             // AsTheUser.
                             return info.param ? "WithRights" : "AsTheUser";
                         });

} // namespace
