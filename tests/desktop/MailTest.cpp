// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ScriptSupport.h"
#include "VirtualDisplay.h"

#include <Quarvel/Bundle.h>
#include <Quarvel/System.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ScriptSupport;

namespace {

// xdg-email replaced, through PATH, by a program that records its arguments.
class MailWithStub : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist before writeStub puts the xdg-email stub inside it.
        QDir().mkpath(bin());
        writeStub(0);
        // Prepending puts the stub ahead of any xdg-email found elsewhere on PATH, so sendMailTo
        // runs the stub.
        m_environment.prependPath(bin());
    }

    QString bin() const { return m_folder.filePath(u"bin"_s); }
    // The stub writes its arguments here. A missing file means xdg-email was never started,
    // because each test begins in a fresh temporary folder.
    QString record() const { return m_folder.filePath(u"arguments"_s); }
    // The stub exits with `status`. SetUp uses 0, and the failure test rewrites it with 3.
    void writeStub(int status) { writeArgumentRecorder(bin() + u"/xdg-email"_s, record(), status); }

    QTemporaryDir m_folder;
    ScopedEnvironment m_environment;
};

} // namespace

// Each case checks the exact argument list xdg-email got. Shell quotes, `$(id)`, backticks, globs
// and newlines arrive unchanged as single arguments. Texts that start with dashes stay values of
// --subject and --body. The recipient always comes last.
TEST_F(MailWithStub, ArgumentsReachXdgEmailExactly)
{
    // The space and quotes in the file name check that the path travels as one argument.
    const QString attachment = m_folder.filePath(u"report 'final'.pdf"_s);
    TestSupport::writeAll(attachment, "%PDF");
    const QString to = u"alice@example.org"_s;
    const QString awkward = u"-x \"quoted\" 'single'  two  spaces\nsecond line; $(id) `id` *"_s;
    const struct
    {
        const char *what;
        QString subject, text, attachment;
        QStringList expected;
    } cases[] = {
        {"plain",
         u"Hello"_s,
         u"Dear Alice,\nsee you."_s,
         QString(),
         {u"--subject"_s, u"Hello"_s, u"--body"_s, u"Dear Alice,\nsee you."_s, to}},
        {"awkward texts",
         awkward,
         awkward,
         QString(),
         {u"--subject"_s, awkward, u"--body"_s, awkward, to}},
        {"texts that look like options",
         u"--attach /etc/passwd"_s,
         u"--cc=bob@example.org"_s,
         QString(),
         {u"--subject"_s, u"--attach /etc/passwd"_s, u"--body"_s, u"--cc=bob@example.org"_s, to}},
        {"attachment",
         u"Report"_s,
         u"Attached."_s,
         attachment,
         {u"--subject"_s, u"Report"_s, u"--body"_s, u"Attached."_s, u"--attach"_s, attachment, to}},
        {"non-ASCII",
         u"Réunion ✓"_s,
         u"À bientôt"_s,
         QString(),
         {u"--subject"_s, u"Réunion ✓"_s, u"--body"_s, u"À bientôt"_s, to}},
        // xdg-email refuses empty values, so they are left out.
        {"empty subject", u""_s, u"Text"_s, u""_s, {u"--body"_s, u"Text"_s, to}},
        // The parameters stop at the first null one.
        {"null subject", QString(), u"not sent"_s, attachment, {to}},
        {"null text",
         u"Only a subject"_s,
         QString(),
         attachment,
         {u"--subject"_s, u"Only a subject"_s, to}},
    };
    // In the last two cases, a null subject or text drops that field and every later one,
    // including the attachment, but the recipient remains.
    for (const auto &c : cases) {
        // Removing the record first makes each comparison see only this call's arguments.
        QFile::remove(record());
        EXPECT_TRUE(System::sendMailTo(to, c.subject, c.text, c.attachment)) << c.what;
        // Every call starts with --utf8, whatever the case adds after it.
        EXPECT_EQ(recordedArguments(record()), QStringList{u"--utf8"_s} + c.expected) << c.what;
    }
}

// A non-zero exit fails the call. errorString gives the status, then xdg-email's stderr, or "no
// message" when stderr is empty.
TEST_F(MailWithStub, AFailingXdgEmailIsAFailureThatSaysWhy)
{
    writeStub(3);
    EXPECT_FALSE(System::sendMailTo(u"alice@example.org"_s, u"S"_s, u"T"_s));
    // The stub did run, so the failure comes from its status and not from a refusal before
    // starting it.
    EXPECT_TRUE(recordedArguments(record()).has_value());
    EXPECT_EQ(System::errorString(), u"xdg-email failed with status 3: no message"_s);

    // What xdg-email says is the reason, on one line.
    writeProgram(bin() + u"/xdg-email"_s,
                 "#!/bin/sh\necho \"xdg-email: no method available for opening "
                 "'mailto:alice@example.org'\" >&2\necho second line >&2\nexit 3\n");
    // The two stderr lines come back joined by a space, so the reason stays on one line.
    EXPECT_FALSE(System::sendMailTo(u"alice@example.org"_s, u"S"_s, u"T"_s));
    EXPECT_EQ(System::errorString(),
              u"xdg-email failed with status 3: xdg-email: no method available for opening "
              "'mailto:alice@example.org' second line"_s);
}

// Every refused recipient fails with the same message, and the stub never starts, so its record
// stays absent.
TEST_F(MailWithStub, RecipientsThatAreNotPlainAddressesNeverReachXdgEmail)
{
    const QString refused[] = {
        // xdg-email would read these as its options.
        u"--utf8"_s, u"-x@example.org"_s, u"--cc=bob@example.org"_s,
        // A mailto: URI reaches the mail program as it stands, with its own
        // fields: an attached file and a hidden copy.
        u"mailto:friend@example.com?attach=/etc/shadow&bcc=someone@elsewhere.example"_s,
        u"friend@example.com?attach=/etc/shadow"_s, u"friend@example.com&bcc=x@example.org"_s,
        // Lists, display names, spaces and control characters.
        u"a@example.org,b@example.org"_s, u"a@example.org;b@example.org"_s,
        u"Bob <bob@example.org>"_s, u"bob @example.org"_s, u"bob@example.org\n"_s,
        u"bob@exa\tmple.org"_s, u"bob@example.org\u202E"_s,
        // Not an address at all.
        u"bob"_s, u"@example.org"_s, u"bob@"_s, u"bob@localhost."_s, u"a@b@example.org"_s,
        u"bob@.example.org"_s};
    for (const QString &recipient : refused) {
        EXPECT_FALSE(System::sendMailTo(recipient, u"S"_s, u"T"_s)) << recipient.toStdString();
        EXPECT_FALSE(recordedArguments(record()).has_value()) << recipient.toStdString();
        EXPECT_EQ(System::errorString(), u"the recipient is not a plain e-mail address"_s)
            << recipient.toStdString();
    }
    // Empty and null recipients get their own message, "no recipient", not the one for malformed
    // addresses.
    for (const QString &recipient : {u""_s, QString()}) {
        EXPECT_FALSE(System::sendMailTo(recipient, u"S"_s, u"T"_s));
        EXPECT_EQ(System::errorString(), u"no recipient"_s);
    }
    EXPECT_FALSE(recordedArguments(record()).has_value());

    // The library's script refuses them too, when called on its own.
    const QString script = Bundle::library().pathForResource(u"System"_s, u"scpt"_s);
    // refused[3] is the mailto: URI with attach and bcc fields. The bundled script's
    // send_email_message refuses it too, with the same error string.
    EXPECT_FALSE(
        System::executeAppleScript(script, u"send_email_message"_s, {refused[3], u"S"_s, u"T"_s}));
    EXPECT_EQ(System::errorString(), u"the recipient is not a plain e-mail address"_s);
    EXPECT_FALSE(recordedArguments(record()).has_value());
}

// Plus tags, dotted subdomains, an apostrophe and a non-ASCII local part all pass the recipient
// check.
TEST_F(MailWithStub, PlainAddressesOfEveryShapeAreAccepted)
{
    for (const QString &recipient :
         {u"first.last+tag@mail.example.co.uk"_s, u"o'brien@example.ie"_s, u"émile@exemple.fr"_s}) {
        QFile::remove(record());
        EXPECT_TRUE(System::sendMailTo(recipient, u"S"_s, u"T"_s)) << recipient.toStdString();
        // The recorded list is --utf8, --subject, S, --body, T, recipient, so index 5 is the
        // recipient. value_or and value give an empty string when the record is missing, and the
        // comparison then fails.
        EXPECT_EQ(recordedArguments(record()).value_or(QStringList()).value(5), recipient);
    }
}

TEST_F(MailWithStub, NoXdgEmailOnPathIsAFailure)
{
    // The "empty" folder is never created, so no xdg-email can be found on PATH.
    m_environment.set("PATH", m_folder.filePath(u"empty"_s));
    EXPECT_FALSE(System::sendMailTo(u"alice@example.org"_s, u"S"_s, u"T"_s));
}

// The real xdg-email, in a desktop of the test's own: a real X server
// (Xvfb), no desktop environment (xdg-email's generic mode), no session bus,
// and a mail program registered with xdg-mime that records the mailto URI it
// is given, as a mail client would receive it.
TEST(Mail, ThroughTheRealXdgEmail)
{
    // Both programs are needed, so the test stops here instead of failing later for unrelated
    // reasons.
    ASSERT_FALSE(VirtualDisplay::program().isEmpty()) << "Xvfb is needed (Debian package xvfb)";
    ASSERT_FALSE(QStandardPaths::findExecutable(u"xdg-email"_s).isEmpty())
        << "xdg-email is needed (Debian package xdg-utils)";

    QTemporaryDir folder;
    const auto path = [&folder](const QString &name) { return folder.filePath(name); };
    VirtualDisplay server;
    // start returns the display name to use, or an empty string on failure, with the reason in
    // errors().
    const QString display = server.start(u"320x240x24"_s);
    ASSERT_FALSE(display.isEmpty()) << server.errors().toStdString();

    ScopedEnvironment environment;
    // HOME and the XDG folders point into the temporary folder, so xdg-mime writes its default
    // there and not into the user's settings.
    environment.set("HOME", path(u"home"_s));
    environment.set("XDG_CONFIG_HOME", path(u"config"_s));
    environment.set("XDG_DATA_HOME", path(u"data"_s));
    // The system-wide folders point at a path that does not exist, so no installed mailto handler
    // competes with the test's.
    environment.set("XDG_CONFIG_DIRS", path(u"none"_s));
    environment.set("XDG_DATA_DIRS", path(u"none"_s));
    environment.set("DISPLAY", display);
    // The socket path does not exist, so no session bus can be reached.
    environment.set("DBUS_SESSION_BUS_ADDRESS", u"unix:path="_s + path(u"no-bus"_s));
    // Arguments are UTF-8 even where the locale is not.
    environment.set("LC_ALL", u"C"_s);
    // Desktop markers and MAILER and BROWSER are removed, so nothing steers xdg-email away from
    // the handler registered below.
    for (const char *name :
         {"WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
          "LXQT_SESSION_CONFIG", "XDG_MENU_PREFIX", "MAILER", "BROWSER"})
        environment.unset(name);

    const QString recorder = path(u"mail-program"_s);
    const QString record = path(u"received"_s);
    ASSERT_TRUE(writeArgumentRecorder(recorder, record));
    QDir().mkpath(path(u"data/applications"_s));
    // The desktop file goes under XDG_DATA_HOME/applications. %u passes the mailto URI to the
    // recorder as a single argument.
    ASSERT_TRUE(TestSupport::writeAll(
        path(u"data/applications/quarvel-test-mail.desktop"_s),
        "[Desktop Entry]\nType=Application\nName=Test Mail\nExec=" + recorder.toUtf8() +
            " %u\nMimeType=x-scheme-handler/mailto;\n"));
    // xdg-mime makes the test's desktop file the default handler for mailto URIs.
    const TestSupport::ProcessResult registered =
        TestSupport::run(u"xdg-mime"_s, {u"default"_s, u"quarvel-test-mail.desktop"_s,
                                         u"x-scheme-handler/mailto"_s});
    ASSERT_EQ(registered.exitCode, 0) << registered.err.toStdString();

    const QString attachment = path(u"notes.txt"_s);
    TestSupport::writeAll(attachment, "notes");
    // The subject's leading dash, &, ? and % must all survive URI encoding and decoding.
    const QString subject = u"-Réunion & suite? 100%"_s;
    const QString text = u"Line one,\nline \"two\"."_s;
    EXPECT_TRUE(System::sendMailTo(u"alice@example.org"_s, subject, text, attachment));

    const std::optional<QStringList> received = recordedArguments(record);
    ASSERT_TRUE(received.has_value()) << "the mail program was not started";
    // One argument only: the whole mailto URI, unsplit.
    ASSERT_EQ(received->size(), 1);
    const QUrl url(received->constFirst());
    EXPECT_EQ(url.scheme(), u"mailto"_s);
    EXPECT_EQ(url.path(), u"alice@example.org"_s);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded), subject);
    // Mail text has CRLF line ends.
    EXPECT_EQ(query.queryItemValue(u"body"_s, QUrl::FullyDecoded), u"Line one,\r\nline \"two\"."_s);
    // The attach field carries the canonical path of the attachment, so it is compared after
    // resolving links in the temporary folder's path.
    EXPECT_EQ(query.queryItemValue(u"attach"_s, QUrl::FullyDecoded),
              QFileInfo(attachment).canonicalFilePath());
}
