#pragma once

#include <Quarvel/quarvel_export.h>
#include <Quarvel/ThreadSyncToken.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class AttributedText;
class QFont;
class QObject;
class QSizeF;

// Operating-system services as plain functions: file and bundle queries, text
// utilities and fonts, and a thread runner. Nothing is kept between calls;
// failures are results (false, a null or empty text), never exceptions.
//
// The class is declared once, but its members live in the component that has
// what they need, so that a program links only what it uses:
//
//   files, bundles, text utilities, thread runner     Quarvel::Core
//   fonts, measurement, link texts                    Quarvel::Widgets
class QUARVEL_EXPORT System
{
public:
    System() = delete;

    // Files, paths and bundles

    // True when an item exists at `path` and is a folder (links are followed).
    static bool isDirectory(const QString &path);
    // True when any item, file or folder, exists at `path`.
    static bool isFileExist(const QString &path);
    // The folder that holds the running program's bundle (Bundle::main()).
    static QString appPath();
    // The "CFBundleShortVersionString" of the bundle at `path`: "" when there
    // is no bundle or it has no information dictionary, a null text when the
    // dictionary has no such text.
    static QString appVersion(const QString &path);
    // A new unique path in the user's temporary folder: an upper-case
    // 36-character identifier, then '.' and `extension` unless it is empty.
    // No file is created. A null text for an extension holding a '/'.
    static QString getTempFileName(const QString &extension = QString());
    // The tail of `name` from the first occurrence of `separator` (letter
    // case ignored), separator included; the whole name when it does not occur.
    static QString getShortDocumentFileName(const QString &name, const QString &separator);

    // Text utilities

    // Whether `text` has the shape of an e-mail address: 6 characters or more,
    // exactly one '@', a non-empty local part, and a domain with exactly one
    // '.' between a non-empty name and a suffix of 2 characters or more.
    static bool isEMail(const QString &text);
    // Percent-encodes `text` for a URL: ASCII letters, digits, ( ) * - . _ `
    // and ~ stay; every other character becomes the '%XX' escapes of its UTF-8
    // bytes. A surrogate pair is encoded as its one character; a lone
    // surrogate as U+FFFD (%EF%BF%BD).
    static QString URLEncode(const QString &text);
    // Unscrambles `size` bytes (each XOR 0x3D) into text, one character per
    // byte (Latin-1 above 127). "" for no bytes, a negative size or no pointer.
    static QString modifyString(const char *bytes, qint32 size);
    // `text` with every occurrence of `target` replaced by `replacement`, the
    // search starting again from the front after each replacement, so that an
    // occurrence formed by a replacement with its surroundings is replaced too
    // ("abb", "ab" -> "a" gives "a"). Returns `text` itself (shared, not
    // copied) when `target` does not occur or is empty. When the repetition
    // would never settle (the replacement contains the target, or the text
    // keeps growing), or would take work out of all proportion to the text's
    // length, the result is a single left-to-right pass (QString::replace).
    static QString replaceOccurrencesOfString(const QString &target, const QString &replacement,
                                              const QString &text);
    // The text before `location`, `replacement`, and the text from
    // `location + length` on. A null text when the range does not lie within `text`.
    static QString replaceCharactersInRange(quint32 location, quint32 length,
                                            const QString &replacement, const QString &text);

    // Fonts and measurement: in Quarvel::Widgets; they need a QGuiApplication
    // (include <QFont>, <QSizeF> and <Quarvel/AttributedText.h> to use them)

    // Width and height of `text` set on one line in `font`; an empty size
    // without a QGuiApplication.
    static QSizeF sizeOfString(const QString &text, const QFont &font);
    // The platform's general font, bold at 14 pt and 11 pt, regular at 14, 13 and 10 pt.
    static QFont boldFont();
    static QFont smallBoldFont();
    static QFont largeFont();
    static QFont mediumFont();
    static QFont smallFont();
    // `text` as a link: over its whole length `font`, blue, a single
    // underline, the pointing-hand cursor, and `target` as the link's value.
    static AttributedText hyperlink(const QString &text, const QFont &font, const QVariant &target);

    // Synchronous thread runner

    // The key under which the argument map holds the lock token.
    static QString threadSyncKey() { return QStringLiteral("QVThreadSyncObject"); }
    // A new lock token (a QVariant holding a ThreadSyncToken), to put into the
    // argument map under threadSyncKey().
    static QVariant newThreadSyncObject();
    // The lock token in `argument`, or a null token when it holds none.
    static ThreadSyncToken threadSyncObject(const QVariantMap &argument);

    // Runs `method` of `target` (a slot or Q_INVOKABLE taking a QVariantMap)
    // with `argument` on a new detached thread, sleeps 0.5 s, then takes and
    // at once releases the lock token in `argument`. The worker must lock the
    // token at its start, within those 0.5 s, and release it when done; then
    // the call returns once the worker is done. Without a token the call
    // returns after the 0.5 s alone. The target must outlive the worker.
    // Returns at once when `target` has no such method.
    static void runThreadSelectorAndWait(const char *method, QObject *target,
                                         const QVariantMap &argument);
    // The same with any callable as the worker.
    static void runThreadSelectorAndWait(std::function<void(const QVariantMap &)> worker,
                                         const QVariantMap &argument);
};
