// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/AuthorizationRef.h>
#include <Quarvel/quarvelcore_export.h>
#include <Quarvel/quarveldesktop_export.h>
#include <Quarvel/quarvelwidgets_export.h>
#include <Quarvel/ThreadSyncToken.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class AttributedText;
class QFont;
class QObject;
class QSizeF;

/// Operating-system services as plain functions: file and bundle queries, text
/// utilities and fonts, a thread runner, programs started with or without
/// administrator rights, running and installed applications, and archive
/// extraction. Nothing is kept between calls;
/// failures are results (false, a null or empty text), never exceptions.
///
/// The class is declared once, but its members live in the component that has
/// what they need, so that a program links only what it uses; each member's
/// export macro names its library (QUARVELCORE_EXPORT: Quarvel::Core,
/// QUARVELDESKTOP_EXPORT: Quarvel::Desktop, QUARVELWIDGETS_EXPORT:
/// Quarvel::Widgets).
class System
{
public:
    System() = delete;

    /// Why the last member that failed on this thread did so, in one line for
    /// the user ("the archive is damaged", "my.lua:11: deliberate failure").
    /// Meaningful right after a call returned its failure result; calls that
    /// succeed leave it as it was. Each thread has its own.
    QUARVELCORE_EXPORT static QString errorString();

    /// Files, paths and bundles

    /// True when an item exists at `path` and is a folder (links are followed).
    QUARVELCORE_EXPORT static bool isDirectory(const QString &path);
    /// True when any item, file or folder, exists at `path`.
    QUARVELCORE_EXPORT static bool isFileExist(const QString &path);
    /// The folder that holds the running program's bundle (Bundle::main()).
    QUARVELCORE_EXPORT static QString appPath();
    /// The "CFBundleShortVersionString" of the bundle at `path`: "" when there
    /// is no bundle or it has no information dictionary, a null text when the
    /// dictionary has no such text.
    QUARVELCORE_EXPORT static QString appVersion(const QString &path);
    /// A new unique path in the user's temporary folder: an upper-case
    /// 36-character identifier, then '.' and `extension` unless it is empty.
    /// No file is created. A null text for an extension holding a '/'.
    QUARVELCORE_EXPORT static QString getTempFileName(const QString &extension = QString());
    /// The tail of `name` from the first occurrence of `separator` (letter
    /// case ignored), separator included; the whole name when it does not occur.
    QUARVELCORE_EXPORT static QString getShortDocumentFileName(const QString &name,
                                                               const QString &separator);

    /// Processes and rights: in Quarvel::Desktop
    ///
    /// Rights come from the authorization layer (Authorization): polkit asks a
    /// desktop user for the password, root holds them already. No operation
    /// here frees a reference the caller holds; one made inside for a caller
    /// that gave none is freed before the operation returns. Programs are
    /// started directly (never through a shell) with their paths and
    /// arguments in UTF-8, and are not waited for; a program that ends is
    /// collected, so it leaves no zombie behind.

    /// Creates a reference in *reference and asks for the administrator right
    /// for `tool`, interaction allowed (the password dialog may block the
    /// call). True when granted. The reference stays in *reference either way;
    /// the caller frees it.
    QUARVELDESKTOP_EXPORT static bool getCurrentRights(AuthorizationRef *reference,
                                                       const QString &tool);
    /// Starts `tool` with administrator rights and the first 255 `arguments`.
    /// A null `reference` asks for the right first (once, for `tool`). True
    /// when the tool was started.
    QUARVELDESKTOP_EXPORT static bool executeTool(const QString &tool, AuthorizationRef reference,
                                                  const QStringList &arguments);
    /// Starts `tool` as the current user. True when it was started.
    QUARVELDESKTOP_EXPORT static bool executeTool(const QString &tool,
                                                  const QStringList &arguments = QStringList());
    ///@{

    /// The same for the executable of the application bundle at `path`; false
    /// without a launch or a rights dialog when it is no bundle or names none.
    QUARVELDESKTOP_EXPORT static bool executeApp(const QString &path, AuthorizationRef reference,
                                                 const QStringList &arguments);
    QUARVELDESKTOP_EXPORT static bool executeApp(const QString &path,
                                                 const QStringList &arguments = QStringList());
    ///@}

    /// Whether a process of the current user runs the application at `path`:
    /// its bundle folder when the executable lies in a bundle (Contents/MacOS
    /// or a folder holding Info.plist), else the executable itself. Letter
    /// case is ignored.
    QUARVELDESKTOP_EXPORT static bool isAppRunning(const QString &path);
    /// Whether an application called `name` is installed: an XDG desktop
    /// entry whose Name= or file name is `name` (letter case ignored), in the
    /// applications folders of XDG_DATA_HOME and XDG_DATA_DIRS, or an
    /// executable of that name on PATH.
    QUARVELDESKTOP_EXPORT static bool isAppInstalled(const QString &name);
    /// Whether this application is the active one (Quarvel::Widgets; false
    /// without a QGuiApplication).
    QUARVELWIDGETS_EXPORT static bool isAppActive();
    /// Whether more than 180 seconds have passed since the user's last input:
    /// from the X server (MIT-SCREEN-SAVER) when there is a display, else from
    /// the session bus's screen saver or GNOME's idle monitor. False when
    /// none of them answers.
    QUARVELDESKTOP_EXPORT static bool isUserIdle();

    /// Archive extraction: in Quarvel::Desktop
    ///
    /// The library's extractor (its program "unrar") unpacks `archive` with
    /// its full paths into `destination`, overwriting files; when
    /// `deletePath` is given, "/bin/rm -rf" deletes it first and is waited
    /// for (its result does not matter), but only once the extractor has
    /// checked that the archive opens, lists and fits: a bad archive deletes
    /// nothing. Paths are standardized: '~' is the home folder, '.', doubled
    /// and trailing '/' go, '..' is resolved, and a relative path is taken
    /// from the current folder. Both block until the extractor has ended.
    ///
    /// What the extractor and "rm" write on their standard error is read by
    /// the library and never reaches the application's. When the extractor
    /// fails, errorString() gives the reason followed by the extractor's own
    /// message that says most about it: "the archive is damaged: NAME:
    /// checksum error; the file was removed". That is its first message, or,
    /// when it did worse than skip unsafe members, its first message about
    /// anything else; it is one line of at most 200 characters, whose control
    /// characters are shown as U+FFFD. Only those messages are kept, however
    /// much the extractor writes.

    /// As the current user. True when the extractor ran and exited with 0;
    /// false at once when the extractor is missing (nothing is deleted).
    QUARVELDESKTOP_EXPORT static bool
    extractFile(const QString &archive, const QString &destination, const QString &deletePath);
    /// With administrator rights: a null `reference` asks for the right for
    /// the extractor first (false when refused: nothing deleted or
    /// extracted). Waits for exactly the programs it starts. True when
    /// the extractor ran and exited with 0.
    QUARVELDESKTOP_EXPORT static bool extractFile(const QString &archive,
                                                  const QString &destination,
                                                  const QString &deletePath,
                                                  AuthorizationRef reference);

    /// Text utilities

    /// Whether `text` has the shape of an e-mail address: 6 characters or more,
    /// exactly one '@', a non-empty local part, and a domain with exactly one
    /// '.' between a non-empty name and a suffix of 2 characters or more.
    QUARVELCORE_EXPORT static bool isEMail(const QString &text);
    /// Percent-encodes `text` for a URL: ASCII letters, digits, ( ) * - . _ `
    /// and ~ stay; every other character becomes the '%XX' escapes of its UTF-8
    /// bytes. A surrogate pair is encoded as its one character; a lone
    /// surrogate as U+FFFD (%EF%BF%BD).
    QUARVELCORE_EXPORT static QString URLEncode(const QString &text);
    /// Unscrambles `size` bytes (each XOR 0x3D) into text, one character per
    /// byte (Latin-1 above 127). "" for no bytes, a negative size or no pointer.
    QUARVELCORE_EXPORT static QString modifyString(const char *bytes, qint32 size);
    /// `text` with every occurrence of `target` replaced by `replacement`, the
    /// search starting again from the front after each replacement, so that an
    /// occurrence formed by a replacement with its surroundings is replaced too
    /// ("abb", "ab" -> "a" gives "a"). Returns `text` itself (shared, not
    /// copied) when `target` does not occur or is empty. When the repetition
    /// would never settle (the replacement contains the target, or the text
    /// keeps growing), or would take work out of all proportion to the text's
    /// length, the result is a single left-to-right pass (QString::replace).
    QUARVELCORE_EXPORT static QString replaceOccurrencesOfString(const QString &target,
                                                                 const QString &replacement,
                                                                 const QString &text);
    /// The text before `location`, `replacement`, and the text from
    /// `location + length` on. A null text when the range does not lie within `text`.
    QUARVELCORE_EXPORT static QString replaceCharactersInRange(quint32 location, quint32 length,
                                                               const QString &replacement,
                                                               const QString &text);

    /// Fonts and measurement: in Quarvel::Widgets; they need a QGuiApplication
    /// (include `<QFont>`, `<QSizeF>` and `<Quarvel/AttributedText.h>` to use them)

    /// Width and height of `text` set on one line in `font`; an empty size
    /// without a QGuiApplication.
    QUARVELWIDGETS_EXPORT static QSizeF sizeOfString(const QString &text, const QFont &font);
    ///@{

    /// The platform's general font, bold at 14 pt and 11 pt, regular at 14, 13 and 10 pt.
    QUARVELWIDGETS_EXPORT static QFont boldFont();
    QUARVELWIDGETS_EXPORT static QFont smallBoldFont();
    QUARVELWIDGETS_EXPORT static QFont largeFont();
    QUARVELWIDGETS_EXPORT static QFont mediumFont();
    QUARVELWIDGETS_EXPORT static QFont smallFont();
    ///@}
    /// `text` as a link: over its whole length `font`, blue, a single
    /// underline, the pointing-hand cursor, and `target` as the link's value.
    QUARVELWIDGETS_EXPORT static AttributedText hyperlink(const QString &text, const QFont &font,
                                                          const QVariant &target);

    /// Synchronous thread runner

    /// The key under which the argument map holds the lock token.
    static QString threadSyncKey()
    {
        using namespace Qt::StringLiterals;
        return u"QVThreadSyncObject"_s;
    }
    /// A new lock token (a QVariant holding a ThreadSyncToken), to put into the
    /// argument map under threadSyncKey().
    QUARVELCORE_EXPORT static QVariant newThreadSyncObject();
    /// The lock token in `argument`, or a null token when it holds none.
    QUARVELCORE_EXPORT static ThreadSyncToken threadSyncObject(const QVariantMap &argument);

    /// Runs `method` of `target` (a slot or Q_INVOKABLE taking a QVariantMap)
    /// with `argument` on a new detached thread, sleeps 0.5 s, then takes and
    /// at once releases the lock token in `argument`. The worker must lock the
    /// token at its start, within those 0.5 s, and release it when done; then
    /// the call returns once the worker is done. Without a token the call
    /// returns after the 0.5 s alone. The target must outlive the worker.
    /// Returns at once when `target` has no such method.
    QUARVELCORE_EXPORT static void runThreadSelectorAndWait(const char *method, QObject *target,
                                                            const QVariantMap &argument);
    /// The same with any callable as the worker.
    QUARVELCORE_EXPORT static void
    runThreadSelectorAndWait(std::function<void(const QVariantMap &)> worker,
                             const QVariantMap &argument);

    /// Scripts and mail: in Quarvel::Desktop

    /// Calls the handler `function` (lower-cased) of the Lua script at `path`
    /// with `parameters` as texts, in order (the library's own script, the
    /// resource "System" of type "scpt", is one). The handler's result as a
    /// list: a Lua sequence gives its strings and numbers as texts and its
    /// non-empty nested sequences as nested lists, dropping other values; any
    /// other result gives an empty list. No value (as opposed to an empty
    /// list) when the script cannot be loaded, has no such handler, raises an
    /// error, or runs out of its time (10 seconds, not counting the time that
    /// programs it starts take) or memory. Scripts are never precompiled
    /// bytecode, and reach only Lua's base, string, table, math and utf8
    /// libraries and a host table of the library's own: running a program
    /// from an argument vector (no shell), the user's processes of an
    /// application, signals, sleeping, and finding a program on PATH.
    QUARVELDESKTOP_EXPORT static std::optional<QVariantList>
    executeAppleScript(const QString &path, const QString &function, const QStringList &parameters);
    /// Opens a new message in the desktop's mail program (xdg-email) for
    /// `recipient`, with `subject`, `messageText` and the file `attachment`.
    /// The values are passed up to the first null one, and empty ones are
    /// left out. The recipient must be one plain address ("name@example.org"):
    /// a list, a display name, a "mailto:" URI (which could add attachments
    /// and copies), spaces, control characters or a leading '-' are refused.
    /// True when xdg-email accepted the message (the user still sends it).
    QUARVELDESKTOP_EXPORT static bool sendMailTo(const QString &recipient, const QString &subject,
                                                 const QString &messageText,
                                                 const QString &attachment = QString());
    /// Asks every process of the current user that belongs to the application
    /// `name` (by program or desktop-entry name, letter case ignored) to quit
    /// with SIGTERM, then waits up to `waitTime` seconds for them to end. True
    /// when that ran, whether or not they all ended in time.
    QUARVELDESKTOP_EXPORT static bool terminateApp(const QString &name, qint32 waitTime);
    /// The same, telling what happened: `found` receives the ids of the
    /// processes of the application that were running, `left` those of them
    /// still running when the call returned (either may be null).
    QUARVELDESKTOP_EXPORT static bool terminateApp(const QString &name, qint32 waitTime,
                                                   QList<qint64> *found, QList<qint64> *left);
};
