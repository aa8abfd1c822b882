// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "FillDialog.h"

#include "BackgroundJob.h"
#include "Session.h"
#include "SettingsDialog.h"

#include <Quarvel/DocumentConverter.h>
#include <Quarvel/PManager.h>
#include <Quarvel/RecordFile.h>
#include <Quarvel/RecordSource.h>
#include <Quarvel/System.h>
#include <Quarvel/TemplateFiller.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>
#include <QWaitCondition>

#include <atomic>
#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The records offered from one data file: more than anyone picks from by
// hand, and a bound on what a huge file costs in memory and in the list.
constexpr qsizetype kMostRecords = 10000;
// A bound in UTF-16 units on all the names and values read so far; reading stops at whichever of
// this and kMostRecords is reached first.
constexpr qsizetype kMostRecordCharacters = 32 * 1024 * 1024;

// The records read from a data file, or why they could not be.
struct RecordList
{
    // Only the records that parsed; bad ones are counted, not kept.
    QList<RecordSource::Record> records;
    QString errorString;
    // Bad records are counted, but only the first one's reason is kept for the message.
    qsizetype badRecords = 0;
    QString firstBadReason;
    // Set when a limit stopped the reading, so the list holds only the first records.
    bool truncated = false;
    // Set when the user cancelled; the other members may then be incomplete.
    bool cancelled = false;
};

// Runs on a worker thread. It reads records one at a time until the end of the data, a read error,
// a limit or a cancel, and checks the cancel flag before each record.
RecordList readRecords(const QString &path, const std::atomic_bool &cancelled)
{
    RecordList list;
    RecordFile file;
    // A file that cannot be opened gives only errorString, with no records.
    if (!file.open(path)) {
        list.errorString = file.errorString();
        return list;
    }
    qsizetype characters = 0;
    RecordSource::Record record;
    for (;;) {
        if (cancelled) {
            list.cancelled = true;
            return list;
        }
        switch (file.readRecord(&record)) {
        case RecordSource::RecordRead:
            // Every field's name and value count toward kMostRecordCharacters; std::as_const keeps
            // the loop from detaching the shared record.
            for (const RecordSource::Field &field : std::as_const(record))
                characters += field.name.size() + field.value.size();
            list.records.append(record);
            // The record that reaches a limit is kept before reading stops. The 10000th record is
            // appended, the size becomes 10000 and truncated is set, even when the file would have
            // ended right there.
            if (list.records.size() >= kMostRecords || characters >= kMostRecordCharacters) {
                list.truncated = true;
                return list;
            }
            break;
        case RecordSource::BadRecord:
            // Post-increment: the reason is stored only while the count was still 0, which is for
            // the first bad record.
            if (list.badRecords++ == 0)
                list.firstBadReason = file.errorString();
            break;
        case RecordSource::EndOfData:
            return list;
        case RecordSource::ReadError:
            list.errorString = file.errorString();
            // A read error drops the records read so far, so the caller reports the error instead
            // of offering a partial list.
            list.records.clear();
            return list;
        }
    }
}

// How a record shows in the list: its first values that say something.
QString recordLabel(const RecordSource::Record &record, qsizetype number)
{
    // Gathers up to two non-empty values in field order, with runs of whitespace reduced to single
    // spaces.
    QStringList values;
    for (const RecordSource::Field &field : record) {
        const QString value = field.value.simplified();
        if (!value.isEmpty())
            values.append(value);
        if (values.size() == 2)
            break;
    }
    QString label = values.join(u", "_s);
    // Labels are capped at 80 characters: the first 79 are kept and an ellipsis is added.
    if (label.size() > 80)
        label = label.left(79) + u'…';
    // With no value at all the label is only the number, as in "Record 3"; record 3 with the
    // values x and y shows as "3. x, y".
    return label.isEmpty() ? FillDialog::tr("Record %1").arg(number)
                           : FillDialog::tr("%1. %2").arg(number).arg(label);
}

// What a save did.
struct SaveOutcome
{
    // path is set only on success, errorString only on failure, and cancelled when the user
    // stopped the work.
    QString path;
    QString errorString;
    bool cancelled = false;
};

// Writes `bytes` to a new file at `path`, readable by its owner only: into a
// temporary file beside it, then renamed into place, so a failure never
// leaves half a document. A file or link already at `path` is left alone
// unless `replace` (the user said so); a link is then replaced, not followed.
bool writeDocument(const QString &path, const QByteArray &bytes, bool replace, QString *error)
{
    // The temporary file is made in the destination's folder, so the final rename stays on one
    // file system.
    const QFileInfo info(path);
    // QTemporaryFile replaces the XXXXXX with unique characters; the leading ".~" makes the name
    // hidden and unlike the user's own files.
    QTemporaryFile file(info.absolutePath() + u"/.~"_s + info.fileName() + u".XXXXXX"_s);
    if (!file.open()) {
        *error = FillDialog::tr("The document could not be written in %1: %2.")
                     .arg(QDir::toNativeSeparators(info.absolutePath()), file.errorString());
        return false;
    }
    // fsync makes the bytes reach the disk before the rename, so after a crash the path holds
    // either what was there before or the whole document. A short write or a failed flush also
    // stops here, and the temporary file is then removed along with the object.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        *error = FillDialog::tr("The document could not be written in %1: %2.")
                     .arg(QDir::toNativeSeparators(info.absolutePath()), file.errorString());
        return false;
    }
    if (replace) {
        // The file is closed before the rename. std::rename replaces whatever is at the path in
        // one step, a symbolic link included, without following the link.
        file.close();
        if (std::rename(QFile::encodeName(file.fileName()).constData(),
                        QFile::encodeName(path).constData()) != 0) {
            *error = FillDialog::tr("The document could not be saved as %1: %2.")
                         .arg(QDir::toNativeSeparators(path), qt_error_string(errno));
            return false;
        }
        // After a successful rename the temporary file is the document, so it must not be removed
        // when the object goes.
        file.setAutoRemove(false);
        return true;
    }
    // Renamed without replacing: a file made at `path` meanwhile stays.
    if (!file.rename(path)) {
        *error = QFileInfo(path).exists() || QFileInfo(path).isSymLink()
                     ? FillDialog::tr("A file %1 is already there; nothing was replaced.")
                           .arg(QDir::toNativeSeparators(path))
                     : FillDialog::tr("The document could not be saved as %1: %2.")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // The renamed file is now the document, so it must not be removed either.
    file.setAutoRemove(false);
    return true;
}

// Fills the template and writes it to `destination`, as PDF through
// `converter` when it is given. Runs on a worker thread.
SaveOutcome fillAndSave(const QByteArray &document, TemplateFiller::Format format,
                        const TemplateFiller::Replacements &replacements,
                        const QString &destination, bool replace,
                        const std::shared_ptr<DocumentConverter> &converter,
                        const std::atomic_bool &cancelled)
{
    // The template is filled before cancellation is checked, so a cancel made during filling is
    // seen before anything is written.
    SaveOutcome outcome;
    TemplateFiller filler(replacements);
    if (!filler.fill(document, format)) {
        outcome.errorString =
            FillDialog::tr("The template could not be filled: %1.").arg(filler.errorString());
        return outcome;
    }
    // Cancellation is checked only once here; after this point only the converter itself can be
    // stopped, through cancelWork.
    if (cancelled) {
        outcome.cancelled = true;
        return outcome;
    }
    // Without a converter, the filled bytes are written in the template's own format.
    if (!converter) {
        if (writeDocument(destination, filler.filledDocument(), replace, &outcome.errorString))
            outcome.path = destination;
        return outcome;
    }
    // The filled document waits for LibreOffice in a folder only its owner
    // can read, and goes with the folder.
    QTemporaryDir work;
    // The input file's name carries the extension of the template's format.
    const QString input = work.filePath(u"document."_s + TemplateFiller::fileExtension(format));
    QFile file(input);
    // Any failure here stops the save before converting: no temporary folder, a failed open, a
    // short write or a failed flush. The message uses the folder's error when the folder itself
    // could not be made.
    if (!work.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(filler.filledDocument()) != filler.filledDocument().size() || !file.flush()) {
        outcome.errorString = FillDialog::tr("The filled document could not be kept for the "
                                             "conversion: %1.")
                                  .arg(work.isValid() ? file.errorString() : work.errorString());
        return outcome;
    }
    // The file is closed before another process reads it.
    file.close();
    // Passes on the user's answer about replacing an existing file, just as writeDocument receives
    // it.
    converter->setReplaceExisting(replace);
    // One conversion, from the temporary input to the chosen destination.
    if (converter->convert({DocumentConverter::Conversion{input, destination}})) {
        outcome.path = destination;
        return outcome;
    }
    // A failed conversion after a cancel is reported as cancelled; saved checks that flag before
    // the error.
    outcome.cancelled = cancelled;
    // The first conversion's own reason is preferred. value(0) gives an empty result when there
    // are no results, and the converter's general error is used then.
    const QString reason = converter->results().value(0).errorString;
    outcome.errorString = FillDialog::tr("The PDF could not be made: %1.")
                              .arg(reason.isEmpty() ? converter->errorString() : reason);
    return outcome;
}

// Whether anything, even a dangling link, is at `path`.
bool somethingAt(const QString &path)
{
    // isSymLink also catches a link whose target is missing, which exists() alone reports as
    // absent.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The name of a file made from `documentName`, without its extension: a
// name of its own in a folder whatever the template's record says.
QString safeBaseName(const QString &documentName)
{
    // completeBaseName drops only the last suffix, so "a.b.docx" gives "a.b".
    QString base = QFileInfo(documentName).completeBaseName();
    // Slashes and control characters become underscores, so the name cannot reach into another
    // folder or hold a line break.
    for (QChar &c : base) {
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    // The name is trimmed before the dots are stripped, so "  .x.odt" becomes "x" and never a
    // hidden file.
    base = base.trimmed();
    while (base.startsWith(u'.'))
        base.remove(0, 1);
    // An empty result falls back to the translated "Document".
    return base.isEmpty() ? FillDialog::tr("Document") : base;
}

// `folder`/`base`.`extension`, numbered ("letter (2).docx") until nothing
// is there.
QString unusedPath(const QString &folder, const QString &base, const QString &extension)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(base + u'.' + extension);
    // Numbering starts at 2 and stops at 9999. If all of those are taken, the last candidate is
    // returned even though something is there, and save then asks whether to replace it.
    for (int number = 2; somethingAt(candidate) && number < 10000; ++number)
        candidate = dir.filePath(u"%1 (%2).%3"_s.arg(base).arg(number).arg(extension));
    return candidate;
}

// Placeholders that are usually addresses, and so span lines.
bool looksMultiLine(const QString &placeholder, const QString &value)
{
    // The name is upper-cased, so the match ignores case; a value that already holds a line break
    // also gets a multi-line editor.
    const QString upper = placeholder.toUpper();
    return value.contains(u'\n') || upper.contains(u"ADDRESS"_s) || upper.contains(u"ADRESSE"_s) ||
           upper.contains(u"DIRECCI"_s);
}

// A push button that only its own click or mnemonic presses (never Return
// in a field), named for the tests and for assistive tools.
QPushButton *makeButton(const QString &text, const QString &objectName,
                        const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    // The button is not auto-default, so Return in a field never presses it; Save stays the
    // dialog's only default.
    button->setAutoDefault(false);
    return button;
}

// A label with a mnemonic that moves the focus to `buddy`.
QLabel *makeBuddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Holds all of the dialog's widgets and state; the public class forwards to it.
class FillDialog::Private
{
public:
    // Where a field's value came from.
    enum class Source
    {
        // Typed marks values the user typed and fields left empty.
        Typed,
        // A non-empty value from the user's profile.
        Profile,
        // A value the picked record gave, even an empty one.
        Record,
    };

    // One placeholder's row. Exactly one of line or text is set, as chosen in buildForm, and state
    // shows where the value came from.
    struct Field
    {
        QString placeholder;
        QLineEdit *line = nullptr;
        QPlainTextEdit *text = nullptr;
        QLabel *state = nullptr;
        Source source = Source::Typed;

        // Both accessors rely on that rule: they use line when it is set and text otherwise.
        QWidget *editor() const { return line ? static_cast<QWidget *>(line) : text; }
        QString value() const { return line ? line->text() : text->toPlainText(); }
    };

    // The one background job that is running, if any. loadRecords, save and sendMail refuse to
    // start unless it is None.
    enum class Work
    {
        None,
        Reading,
        Saving,
        Mailing,
    };

    Private(FillDialog *dialog, Session &session, const TemplateDocument &document)
        : q(dialog), session(session), document(document)
    {}

    void buildForm(QVBoxLayout *layout);
    void buildRecordPicker(QVBoxLayout *layout);
    void buildSaveControls(QVBoxLayout *layout);
    void buildAfterSaveControls(QVBoxLayout *layout);

    void setFieldValue(Field &field, const QString &value, Source source);
    void showState(Field &field);
    QStringList emptyPlaceholders() const;

    // Index 1 is the PDF entry, added second in buildSaveControls; index 0 is the template's own
    // format.
    bool asPdf() const { return format->currentIndex() == 1; }
    QString extension() const
    {
        // The template's own extension comes from its document name, so a name without a suffix
        // gives an empty extension.
        return asPdf() ? u"pdf"_s : QFileInfo(document.documentName).suffix();
    }
    void formatChanged();

    void loadRecords();
    void pickRecord(int index);

    void save();
    void startSave(const QString &destination, bool replace);
    void saved(const SaveOutcome &outcome);
    void afterSaving(const SaveOutcome &outcome);
    void openDocument();
    void sendMail();

    void setWork(Work work, const QString &message);
    void cancelWork();
    void say(const QString &message) { status->setText(message); }

    FillDialog *q;
    Session &session;
    const TemplateDocument document;

    // Indexed by position. The change handlers capture an index rather than a pointer, since
    // appending may move the elements.
    QList<Field> fields;
    // Set while the dialog itself changes a field, so that the change does
    // not count as typed.
    bool settingField = false;

    QLineEdit *dataFile = nullptr;
    QPushButton *loadRecordsButton = nullptr;
    QComboBox *recordChoice = nullptr;
    // The records of the last successful load, in the same order as recordChoice's items.
    QList<RecordSource::Record> records;

    QLineEdit *destination = nullptr;
    // Set once the user edits the destination or browses for it; until then the dialog keeps
    // proposing a free default name.
    bool destinationTyped = false;
    QComboBox *format = nullptr;
    // The extension the destination was last given, so that formatChanged can swap it.
    QString shownExtension;

    QProgressBar *progress = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *status = nullptr;
    QPushButton *saveButton = nullptr;

    QPushButton *openButton = nullptr;
    QLineEdit *recipient = nullptr;
    QPushButton *sendButton = nullptr;
    // The last saved document. It stays empty until a save succeeds, and it enables open and send.
    QString savedPath;

    // The empty placeholders the user was told about; saving again with the
    // same ones goes on.
    QStringList emptyToldAbout;
    // The destination the user agreed to replace.
    QString replaceAgreed;

    Work work = Work::None;
    BackgroundJobs jobs;
    // A fresh flag is made for each job in setWork, and each job holds its own copy, so a cancel
    // reaches only the job that was running.
    std::shared_ptr<std::atomic_bool> cancelled;
    // The running conversion's converter; the job holds it.
    std::weak_ptr<DocumentConverter> converter;
};

void FillDialog::Private::buildForm(QVBoxLayout *layout)
{
    auto *group = new QGroupBox(FillDialog::tr("Placeholders"), q);
    auto *groupLayout = new QVBoxLayout(group);
    // A template without placeholders gets only a note, and fields stays empty.
    if (document.placeholders.isEmpty()) {
        auto *none = new QLabel(
            FillDialog::tr("This template has no placeholders: it is saved as it is."), group);
        none->setWordWrap(true);
        groupLayout->addWidget(none);
        layout->addWidget(group);
        return;
    }
    auto *scroll = new QScrollArea(group);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inside = new QWidget(scroll);
    auto *form = new QFormLayout(inside);

    // The settings may ask for an empty form rather than the profile's values.
    const TemplateFiller::Replacements profile = SettingsDialog::autofillsOnOpen(session.prefs())
                                                     ? session.profileValues()
                                                     : TemplateFiller::Replacements();
    // Placeholders are taken in the document's order; the first profile entry with the same
    // placeholder gives the value, trimmed.
    for (const QString &placeholder : document.placeholders) {
        QString profileValue;
        for (const TemplateFiller::Replacement &replacement : std::as_const(profile)) {
            if (replacement.placeholder == placeholder) {
                profileValue = replacement.value.trimmed();
                break;
            }
        }
        Field field;
        field.placeholder = placeholder;
        auto *row = new QWidget(inside);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        // The editor is chosen once, from the placeholder's name and the profile value; a later
        // value with line breaks does not change it.
        if (looksMultiLine(placeholder, profileValue)) {
            field.text = new QPlainTextEdit(row);
            // Tab moves on to the next field instead of typing a tab.
            field.text->setTabChangesFocus(true);
            // Room for four lines, plus the frame on both sides and a small margin.
            field.text->setFixedHeight(field.text->fontMetrics().lineSpacing() * 4 +
                                       2 * field.text->frameWidth() + 8);
        } else {
            field.line = new QLineEdit(row);
        }
        QWidget *editor = field.editor();
        editor->setObjectName(u"field:"_s + placeholder);
        editor->setAccessibleName(placeholder);
        rowLayout->addWidget(editor, 1);
        field.state = new QLabel(row);
        field.state->setObjectName(u"state:"_s + placeholder);
        rowLayout->addWidget(field.state);

        // Ampersands are doubled so the placeholder shows literally and makes no mnemonic.
        auto *label = new QLabel(QString(placeholder).replace(u'&', u"&&"_s), inside);
        label->setBuddy(editor);
        form->addRow(label, row);

        // The index this field will have once it is appended.
        const qsizetype index = fields.size();
        const auto typed = [this, index] {
            // Changes made by setFieldValue are ignored here; only the user's edits mark a field
            // as typed.
            if (settingField)
                return;
            fields[index].source = Source::Typed;
            showState(fields[index]);
            // An edit resets the empty-field warning, so the next save checks again.
            emptyToldAbout.clear();
        };
        if (field.line)
            connect(field.line, &QLineEdit::textChanged, q, typed);
        else
            connect(field.text, &QPlainTextEdit::textChanged, q, typed);
        fields.append(field);
        // The value is set after appending, so the handlers find the field in fields; an empty
        // profile value counts as Typed.
        setFieldValue(fields.last(), profileValue,
                      profileValue.isEmpty() ? Source::Typed : Source::Profile);
    }
    scroll->setWidget(inside);
    groupLayout->addWidget(scroll);
    layout->addWidget(group, 1);
}

void FillDialog::Private::buildRecordPicker(QVBoxLayout *layout)
{
    auto *group = new QGroupBox(FillDialog::tr("Pick a Record"), q);
    auto *form = new QFormLayout(group);

    auto *fileRow = new QHBoxLayout;
    dataFile = new QLineEdit(group);
    dataFile->setObjectName(u"dataFile"_s);
    dataFile->setAccessibleName(FillDialog::tr("Data file"));
    dataFile->setPlaceholderText(FillDialog::tr("A CSV, XLSX, ODS or JSON file"));
    // The dialog filters this field's keys, so Return loads the records instead of pressing Save.
    dataFile->installEventFilter(q);
    fileRow->addWidget(dataFile, 1);
    auto *browse = makeButton(FillDialog::tr("&Browse…"), u"browseDataFile"_s,
                              FillDialog::tr("Browse for a data file"), group);
    fileRow->addWidget(browse);
    loadRecordsButton = makeButton(FillDialog::tr("&Load"), u"loadRecords"_s,
                                   FillDialog::tr("Load the data file's records"), group);
    fileRow->addWidget(loadRecordsButton);
    form->addRow(makeBuddyLabel(FillDialog::tr("&Data file:"), dataFile, group), fileRow);

    recordChoice = new QComboBox(group);
    recordChoice->setObjectName(u"record"_s);
    recordChoice->setAccessibleName(FillDialog::tr("Record"));
    recordChoice->setPlaceholderText(FillDialog::tr("Load a data file first"));
    // Disabled until a load succeeds.
    recordChoice->setEnabled(false);
    form->addRow(makeBuddyLabel(FillDialog::tr("&Record:"), recordChoice, group), recordChoice);
    layout->addWidget(group);

    connect(browse, &QPushButton::clicked, q, [this] {
        // The file dialog starts in the folder of the path typed so far.
        const QString chosen = QFileDialog::getOpenFileName(
            q, FillDialog::tr("Pick a Data File"), QFileInfo(dataFile->text()).absolutePath(),
            FillDialog::tr("Data files (*.csv *.tsv *.txt *.xlsx *.ods *.json);;All files (*)"));
        if (!chosen.isEmpty()) {
            dataFile->setText(QDir::toNativeSeparators(chosen));
            // A chosen file is loaded at once, without pressing Load.
            loadRecords();
        }
    });
    connect(loadRecordsButton, &QPushButton::clicked, q, [this] { loadRecords(); });
    connect(recordChoice, &QComboBox::currentIndexChanged, q,
            [this](int index) { pickRecord(index); });
}

void FillDialog::Private::buildSaveControls(QVBoxLayout *layout)
{
    auto *group = new QGroupBox(FillDialog::tr("Save"), q);
    auto *form = new QFormLayout(group);

    auto *destinationRow = new QHBoxLayout;
    destination = new QLineEdit(group);
    destination->setObjectName(u"destination"_s);
    destination->setAccessibleName(FillDialog::tr("Save as"));
    destinationRow->addWidget(destination, 1);
    auto *browse = makeButton(FillDialog::tr("Bro&wse…"), u"browseDestination"_s,
                              FillDialog::tr("Browse for where to save"), group);
    destinationRow->addWidget(browse);
    form->addRow(makeBuddyLabel(FillDialog::tr("Save &as:"), destination, group), destinationRow);

    format = new QComboBox(group);
    format->setObjectName(u"format"_s);
    format->setAccessibleName(FillDialog::tr("Format"));
    // Entry 0 is the template's own format and entry 1 is PDF; asPdf depends on this order.
    format->addItem(TemplateFiller::formatName(document.format));
    format->addItem(FillDialog::tr("PDF"));
    form->addRow(makeBuddyLabel(FillDialog::tr("&Format:"), format, group), format);
    layout->addWidget(group);

    // The default destination is a free name in the user's documents folder, made from the
    // template's name and the chosen format's extension.
    shownExtension = extension();
    destination->setText(QDir::toNativeSeparators(unusedPath(
        session.prefs().myFilesPath(), safeBaseName(document.documentName), shownExtension)));
    // textEdited fires only for the user's edits, not for setText, so the dialog's own updates do
    // not mark the destination as typed. A new destination also needs its own answer about
    // replacing.
    connect(destination, &QLineEdit::textEdited, q, [this] {
        destinationTyped = true;
        replaceAgreed.clear();
    });
    connect(format, &QComboBox::currentIndexChanged, q, [this] { formatChanged(); });
    connect(browse, &QPushButton::clicked, q, [this] {
        // The file dialog does not ask about replacing, because save asks itself; picking a file
        // clears replaceAgreed, so that question still comes.
        const QString chosen =
            QFileDialog::getSaveFileName(q, FillDialog::tr("Save As"), destination->text(),
                                         QString(), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!chosen.isEmpty()) {
            destination->setText(QDir::toNativeSeparators(chosen));
            destinationTyped = true;
            replaceAgreed.clear();
        }
    });
}

void FillDialog::Private::buildAfterSaveControls(QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    openButton = makeButton(FillDialog::tr("&Open"), u"openDocument"_s,
                            FillDialog::tr("Open the saved document"), q);
    row->addWidget(openButton);
    auto *recipientLabel = new QLabel(FillDialog::tr("Send &to:"), q);
    row->addWidget(recipientLabel);
    recipient = new QLineEdit(q);
    recipient->setObjectName(u"recipient"_s);
    recipient->setAccessibleName(FillDialog::tr("Recipient's e-mail address"));
    recipient->setPlaceholderText(FillDialog::tr("name@example.org"));
    // Filtered, so Return in this field sends the mail.
    recipient->installEventFilter(q);
    recipientLabel->setBuddy(recipient);
    row->addWidget(recipient, 1);
    sendButton = makeButton(FillDialog::tr("Send by &Mail…"), u"sendMail"_s,
                            FillDialog::tr("Send the saved document by mail"), q);
    row->addWidget(sendButton);
    layout->addLayout(row);
    // Open, recipient and send stay disabled until saved enables them after a successful save.
    for (QWidget *widget : {static_cast<QWidget *>(openButton), static_cast<QWidget *>(recipient),
                            static_cast<QWidget *>(sendButton)})
        widget->setEnabled(false);
    connect(openButton, &QPushButton::clicked, q, [this] { openDocument(); });
    connect(sendButton, &QPushButton::clicked, q, [this] { sendMail(); });
}

// settingField is held for the whole change, so the textChanged handler ignores it; the source is
// set afterwards, and showState then updates the hint.
void FillDialog::Private::setFieldValue(Field &field, const QString &value, Source source)
{
    settingField = true;
    if (field.line)
        field.line->setText(value);
    else
        field.text->setPlainText(value);
    settingField = false;
    field.source = source;
    showState(field);
}

void FillDialog::Private::showState(Field &field)
{
    const bool empty = field.value().trimmed().isEmpty();
    QString state;
    // A record's value, even an empty one, is labelled as the record's. Otherwise an empty field
    // is labelled Empty whatever its source, and a typed non-empty value shows no hint.
    if (field.source == Source::Record)
        state = empty ? FillDialog::tr("Empty in the record") : FillDialog::tr("From the record");
    else if (empty)
        state = FillDialog::tr("Empty");
    else if (field.source == Source::Profile)
        state = FillDialog::tr("From your profile");
    field.state->setText(state);
    // An empty field stands out; where a value came from is a quiet hint.
    QFont font = field.state->font();
    font.setBold(empty);
    field.state->setFont(font);
    field.state->setForegroundRole(empty ? QPalette::WindowText : QPalette::PlaceholderText);
    // The same hint is given to assistive tools.
    field.editor()->setAccessibleDescription(state);
}

// The list is in field order and is compared as a whole with emptyToldAbout, so a different set of
// empty fields warns again.
QStringList FillDialog::Private::emptyPlaceholders() const
{
    QStringList empty;
    for (const Field &field : fields) {
        if (field.value().trimmed().isEmpty())
            empty.append(field.placeholder);
    }
    return empty;
}

// Any format change voids an earlier answer about replacing, since the destination's extension
// changes.
void FillDialog::Private::formatChanged()
{
    const QString previous = shownExtension;
    shownExtension = extension();
    replaceAgreed.clear();
    // An untouched destination is computed again, so it is once more a free name with the new
    // extension.
    if (!destinationTyped) {
        destination->setText(QDir::toNativeSeparators(unusedPath(
            session.prefs().myFilesPath(), safeBaseName(document.documentName), shownExtension)));
        return;
    }
    const QString typed = destination->text();
    // A typed name is changed only if it ends in the previous extension, ignoring case. With
    // previous "docx" and PDF chosen, "letter.DOCX" becomes "letter.pdf"; any other ending stays
    // as the user typed it.
    if (typed.endsWith(u'.' + previous, Qt::CaseInsensitive))
        destination->setText(typed.left(typed.size() - previous.size()) + shownExtension);
}

void FillDialog::Private::loadRecords()
{
    // Ignored while any job runs, including when Return is pressed in the data file field.
    if (work != Work::None)
        return;
    const QString path = QDir::fromNativeSeparators(dataFile->text().trimmed());
    if (path.isEmpty()) {
        say(FillDialog::tr("Type the path of a data file, or choose one with Browse."));
        dataFile->setFocus();
        return;
    }
    // The previous records go before reading, so a failed load leaves nothing to pick.
    records.clear();
    recordChoice->clear();
    recordChoice->setEnabled(false);
    setWork(Work::Reading, FillDialog::tr("Reading %1…").arg(QFileInfo(path).fileName()));
    // Copied after setWork, which made the fresh flag for this job.
    auto stop = cancelled;
    // The worker gets only the path and the flag, never the dialog.
    jobs.run<RecordList>(
        q, [path, stop] { return readRecords(path, *stop); },
        [this, path](const RecordList &list) {
            // The callback runs on the dialog's thread. The watcher belongs to the dialog, and
            // closing the dialog waits for its jobs.
            setWork(Work::None, QString());
            // The outcomes are checked in order: cancelled first, then an error, then no usable
            // record.
            if (list.cancelled) {
                say(FillDialog::tr("Reading the data file was cancelled."));
                return;
            }
            if (!list.errorString.isEmpty()) {
                say(FillDialog::tr("The data file could not be read: %1.").arg(list.errorString));
                return;
            }
            if (list.records.isEmpty()) {
                // When every record was bad, the first bad record's reason explains why.
                say(list.badRecords > 0
                        ? FillDialog::tr("The data file has no record that can be used: %1.")
                              .arg(list.firstBadReason)
                        : FillDialog::tr("The data file has no records."));
                return;
            }
            records = list.records;
            recordChoice->setPlaceholderText(FillDialog::tr("Choose a record"));
            for (qsizetype i = 0; i < records.size(); ++i)
                recordChoice->addItem(recordLabel(records.at(i), i + 1));
            // No record is chosen, so the form keeps its values until the user picks one.
            recordChoice->setCurrentIndex(-1);
            recordChoice->setEnabled(true);
            QString message = FillDialog::tr("%n record(s) read; choose one to fill the form.",
                                             nullptr, int(records.size()));
            // The notes on truncation and on bad records are added to one status message.
            if (list.truncated)
                message += u' ' + FillDialog::tr("Only the first %n record(s) are offered.",
                                                 nullptr, int(records.size()));
            if (list.badRecords > 0)
                message += u' ' + FillDialog::tr("%n record(s) could not be used: %1.", nullptr,
                                                 int(list.badRecords))
                                      .arg(list.firstBadReason);
            say(message);
            recordChoice->setFocus();
        });
}

void FillDialog::Private::pickRecord(int index)
{
    // -1 comes when the list is cleared or reset; any index out of range is ignored.
    if (index < 0 || index >= records.size())
        return;
    // The replacements for this record, computed with the profile values as well.
    const TemplateFiller::Replacements values =
        RecordSource::replacements(records.at(index), session.profileValues());
    // The placeholders that the record's own field names map to, which tell its values apart from
    // the rest.
    QSet<QString> fromRecord;
    for (const RecordSource::Field &recordField : records.at(index))
        fromRecord.insert(RecordSource::placeholderFor(recordField.name));
    // Fields with no matching replacement keep their current value.
    for (Field &field : fields) {
        for (const TemplateFiller::Replacement &replacement : values) {
            if (replacement.placeholder != field.placeholder)
                continue;
            // A value the record gives is kept as it is, spaces included, and marked as the
            // record's. Any other value is trimmed and counts as Profile when non-empty and as
            // Typed when empty.
            const bool given = fromRecord.contains(field.placeholder);
            setFieldValue(field, given ? replacement.value : replacement.value.trimmed(),
                          given                                   ? Source::Record
                          : replacement.value.trimmed().isEmpty() ? Source::Typed
                                                                  : Source::Profile);
            break;
        }
    }
    // The form has changed, so the empty-field warning is shown again when it applies.
    emptyToldAbout.clear();
    say(FillDialog::tr("The form is filled from record %1.").arg(index + 1));
}

// The checks run in order, and each returns with a status message: a destination given, its
// folder, not a folder, PDF possible, empty fields, then replacing. Only after all of them does
// the save start; the answer to the replace question calls this method again.
void FillDialog::Private::save()
{
    if (work != Work::None)
        return;
    const QString typed = QDir::fromNativeSeparators(destination->text().trimmed());
    if (typed.isEmpty()) {
        say(FillDialog::tr("Type where to save the document."));
        destination->setFocus();
        return;
    }
    // A relative path is taken from the user's documents folder, so "x.docx" becomes x.docx in
    // that folder.
    const QString path = QDir(session.prefs().myFilesPath()).absoluteFilePath(typed);
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // The documents folder is the user's own and made when first needed;
    // any other folder must be there already.
    const bool isMyFiles = folder == QDir::cleanPath(session.prefs().myFilesPath());
    // The save stops if the folder is missing, unless it is the documents folder and nothing at
    // all is at that path, not even a dangling link.
    if (!QFileInfo(folder).isDir() && !(isMyFiles && !somethingAt(folder))) {
        say(FillDialog::tr("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
        destination->setFocus();
        return;
    }
    // A path that names an existing folder cannot be written as a file.
    if (info.isDir()) {
        say(FillDialog::tr("%1 is a folder; type a file name.")
                .arg(QDir::toNativeSeparators(path)));
        destination->setFocus();
        return;
    }
    if (asPdf()) {
        // A new converter is only asked why it could not convert this document, before any work
        // starts.
        const QString reason = DocumentConverter().unavailableReason({document.documentName});
        if (!reason.isEmpty()) {
            say(FillDialog::tr("The document cannot be saved as PDF: %1.").arg(reason));
            return;
        }
    }
    const QStringList empty = emptyPlaceholders();
    // The first save with empty fields only warns and remembers them; a second save with the same
    // list goes on.
    if (!empty.isEmpty() && empty != emptyToldAbout) {
        emptyToldAbout = empty;
        say(FillDialog::tr(
                "Still empty: %1. They stay as they are in the document; save again to save "
                "anyway.")
                .arg(empty.join(u", "_s)));
        return;
    }
    // Anything at the path, a link included, brings up the question, unless the user already
    // agreed to replace this exact path.
    if (somethingAt(path) && replaceAgreed != path) {
        auto *question = new QMessageBox(
            QMessageBox::Question, FillDialog::tr("Replace File"),
            FillDialog::tr("%1 already exists. Replace it?").arg(QDir::toNativeSeparators(path)),
            QMessageBox::Yes | QMessageBox::No, q);
        question->setObjectName(u"replaceQuestion"_s);
        // No is the default, so Return does not replace a file.
        question->setDefaultButton(QMessageBox::No);
        // The box is window-modal and opened without blocking; the answer comes back through
        // finished.
        question->setWindowModality(Qt::WindowModal);
        question->setAttribute(Qt::WA_DeleteOnClose);
        connect(question, &QMessageBox::finished, q, [this, path](int answer) {
            if (answer != QMessageBox::Yes) {
                say(FillDialog::tr("Nothing was saved; choose another name."));
                destination->setFocus();
                return;
            }
            // The answer is remembered and save runs again, so every check is made once more and
            // the question is then skipped.
            replaceAgreed = path;
            save();
        });
        question->open();
        return;
    }
    // The documents folder is made only here, after all the questions, so a declined save makes
    // nothing.
    if (isMyFiles && !QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        say(FillDialog::tr("The folder %1 could not be made.")
                .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // replace is true only when the user said yes for this very path.
    startSave(path, replaceAgreed == path);
}

void FillDialog::Private::startSave(const QString &path, bool replace)
{
    TemplateFiller::Replacements replacements;
    for (const Field &field : std::as_const(fields)) {
        // An empty value the record gives empties the placeholder; an empty
        // field otherwise leaves it in the document, to fill later.
        if (field.source == Source::Record || !field.value().trimmed().isEmpty())
            replacements.append({field.placeholder, field.value()});
    }
    // A converter is made only for PDF. The job holds it, and the dialog keeps only a weak
    // reference so it can cancel.
    std::shared_ptr<DocumentConverter> pdf;
    if (asPdf())
        pdf = std::make_shared<DocumentConverter>();
    converter = pdf;
    setWork(Work::Saving, asPdf() ? FillDialog::tr("Saving as PDF with LibreOffice…")
                                  : FillDialog::tr("Saving…"));
    // The job gets copies of the template's bytes and format, the replacements, the path and the
    // flags; it holds no part of the dialog.
    auto stop = cancelled;
    jobs.run<SaveOutcome>(
        q,
        [bytes = document.document, format = document.format, replacements, path, replace, pdf,
         stop] { return fillAndSave(bytes, format, replacements, path, replace, pdf, *stop); },
        [this](const SaveOutcome &outcome) { saved(outcome); });
}

void FillDialog::Private::saved(const SaveOutcome &outcome)
{
    // The busy state ends first, whatever the outcome.
    setWork(Work::None, QString());
    converter.reset();
    // Cancellation is checked before the error, so a conversion stopped by a cancel reads as
    // cancelled.
    if (outcome.cancelled) {
        say(FillDialog::tr("Saving was cancelled; nothing was saved."));
        return;
    }
    if (!outcome.errorString.isEmpty()) {
        say(outcome.errorString);
        return;
    }
    // A success enables open and mail, and clears the empty-field warning and the replace answer,
    // so the next save asks again.
    savedPath = outcome.path;
    emptyToldAbout.clear();
    replaceAgreed.clear();
    for (QWidget *widget : {static_cast<QWidget *>(openButton), static_cast<QWidget *>(recipient),
                            static_cast<QWidget *>(sendButton)})
        widget->setEnabled(true);
    QString message = FillDialog::tr("Saved as %1.").arg(QDir::toNativeSeparators(savedPath));
    // The usage log lives in the store: written now, so the event is kept
    // even if the application ends without saving the store again.
    session.prefs().logDocumentEvent(document.documentName, 0);
    // A failure to write the store only adds a note to the saved message.
    if (QString error; !session.savePrefs(&error))
        message += u' ' + FillDialog::tr("The usage log could not be written: %1.").arg(error);
    say(message);
    // Depending on the settings, the document may now be opened, or the user asked.
    afterSaving(outcome);
    // The next default name is free again.
    if (!destinationTyped)
        destination->setText(QDir::toNativeSeparators(unusedPath(
            session.prefs().myFilesPath(), safeBaseName(document.documentName), shownExtension)));
}

void FillDialog::Private::afterSaving(const SaveOutcome &outcome)
{
    // What the settings ask for after saving a document or a spreadsheet.
    const bool spreadSheet =
        !outcome.path.endsWith(u".pdf"_s, Qt::CaseInsensitive) &&
        (document.format == TemplateFiller::Xlsx || document.format == TemplateFiller::Ods);
    // A PDF counts as a document even when it comes from a spreadsheet template.
    const SettingsDialog::OpenMode mode = spreadSheet
                                              ? SettingsDialog::spreadSheetOpenMode(session.prefs())
                                              : SettingsDialog::documentOpenMode(session.prefs());
    // Any other mode opens nothing.
    if (mode == SettingsDialog::OpenMode::OpenInDefaultApplication) {
        openDocument();
    } else if (mode == SettingsDialog::OpenMode::Ask) {
        // The question does not block and deletes itself when closed; only Open opens the
        // document, and Close does nothing.
        auto *question = new QMessageBox(
            QMessageBox::Question, FillDialog::tr("Open the Document"),
            FillDialog::tr("Open %1 in its application now?").arg(QFileInfo(savedPath).fileName()),
            QMessageBox::Open | QMessageBox::Close, q);
        question->setObjectName(u"openQuestion"_s);
        question->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(question, &QMessageBox::accepted, q, [this] { openDocument(); });
        question->open();
    }
}

void FillDialog::Private::openDocument()
{
    if (savedPath.isEmpty())
        return;
    // openUrl hands the local file to the desktop's application for its type; a false result is
    // reported in the status line.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(savedPath)))
        say(FillDialog::tr("No application could be started to open %1.")
                .arg(QDir::toNativeSeparators(savedPath)));
    else
        say(FillDialog::tr("%1 is opening in its application.")
                .arg(QFileInfo(savedPath).fileName()));
}

void FillDialog::Private::sendMail()
{
    // Refused while another job runs or before anything was saved; Return in the recipient field
    // also comes here.
    if (work != Work::None || savedPath.isEmpty())
        return;
    // The recipient is passed on as typed, only trimmed, and may be empty.
    const QString to = recipient->text().trimmed();
    const QString attachment = savedPath;
    const QString subject = QFileInfo(savedPath).fileName();
    const QString text = FillDialog::tr("Please find %1 attached.").arg(subject);
    setWork(Work::Mailing, FillDialog::tr("Preparing the message…"));
    // The message is prepared off the dialog's thread and cannot be cancelled, since setWork
    // disables Cancel while mailing.
    jobs.run<QString>(
        q,
        [to, subject, text, attachment] {
            // The reason is kept per thread: read it on this one.
            return System::sendMailTo(to, subject, text, attachment) ? QString()
                                                                     : System::errorString();
        },
        [this, to](const QString &error) {
            setWork(Work::None, QString());
            // An empty string means the message was prepared.
            if (!error.isEmpty()) {
                say(FillDialog::tr("The message could not be prepared: %1.").arg(error));
                recipient->setFocus();
                return;
            }
            say(FillDialog::tr("A message to %1 is open in your mail program, with the document "
                               "attached.")
                    .arg(to));
        });
}

void FillDialog::Private::setWork(Work running, const QString &message)
{
    work = running;
    const bool busy = running != Work::None;
    if (busy) {
        // Each busy state gets a new flag; an older job that is still running keeps its own.
        cancelled = std::make_shared<std::atomic_bool>(false);
        say(message);
    }
    progress->setVisible(busy);
    cancelButton->setVisible(busy);
    // Only reading and saving check the flag, so Cancel is shown but disabled while mailing.
    cancelButton->setEnabled(running == Work::Reading || running == Work::Saving);
    saveButton->setEnabled(!busy);
    loadRecordsButton->setEnabled(!busy);
    // Send needs both an idle dialog and a saved document.
    sendButton->setEnabled(!busy && !savedPath.isEmpty());
    // Focus goes to Cancel while it can be used, and back to Save when Cancel is hidden while it
    // has the focus, so the focus is not left on a hidden button.
    if (busy && cancelButton->isEnabled())
        cancelButton->setFocus();
    else if (!busy && cancelButton->hasFocus())
        saveButton->setFocus();
}

void FillDialog::Private::cancelWork()
{
    // Before the first job the flag is null. Setting an old job's flag changes nothing later,
    // since the next job gets a new one.
    if (cancelled)
        *cancelled = true;
    // The converter is stopped only while a job still holds it.
    if (const std::shared_ptr<DocumentConverter> running = converter.lock())
        running->cancel();
}

FillDialog::FillDialog(Session &session, const TemplateDocument &document, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>(this, session, document))
{
    setObjectName(u"fillDialog"_s);
    setWindowTitle(FillDialog::tr("Fill %1").arg(document.documentName));
    auto *layout = new QVBoxLayout(this);

    auto *intro =
        new QLabel(FillDialog::tr("Type what the placeholders say, or pick a record of a data "
                                  "file; what your profile gives is filled in already."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // The parts are built from top to bottom: form, record picker and save controls, then
    // progress, status, the after-save controls and the buttons.
    d->buildForm(layout);
    d->buildRecordPicker(layout);
    d->buildSaveControls(layout);

    auto *progressRow = new QHBoxLayout;
    d->progress = new QProgressBar(this);
    d->progress->setObjectName(u"progress"_s);
    d->progress->setAccessibleName(FillDialog::tr("Progress"));
    // A range of 0 to 0 shows a busy indicator, since the jobs report no progress.
    d->progress->setRange(0, 0);
    progressRow->addWidget(d->progress, 1);
    d->cancelButton = makeButton(FillDialog::tr("Ca&ncel"), u"cancelWork"_s,
                                 FillDialog::tr("Cancel the work in progress"), this);
    progressRow->addWidget(d->cancelButton);
    layout->addLayout(progressRow);
    // Hidden until setWork shows them.
    d->progress->hide();
    d->cancelButton->hide();

    d->status = new QLabel(this);
    d->status->setObjectName(u"status"_s);
    d->status->setAccessibleName(FillDialog::tr("Status"));
    d->status->setWordWrap(true);
    // The text is selectable, so paths and errors can be copied.
    d->status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(d->status);

    d->buildAfterSaveControls(layout);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    d->saveButton = buttons->addButton(FillDialog::tr("&Save"), QDialogButtonBox::AcceptRole);
    d->saveButton->setObjectName(u"save"_s);
    d->saveButton->setAccessibleName(FillDialog::tr("Save the filled document"));
    // Save is the default button, so Return in a plain field saves; Close is not auto-default.
    d->saveButton->setDefault(true);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(u"close"_s);
    close->setAccessibleName(FillDialog::tr("Close"));
    close->setAutoDefault(false);
    layout->addWidget(buttons);

    // Saving keeps the dialog open: the document can then be opened or
    // mailed, or saved again in another format.
    connect(d->saveButton, &QPushButton::clicked, this, [this] { d->save(); });
    // Close rejects, which goes through done and so waits for any running job.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->cancelButton, &QPushButton::clicked, this, [this] { d->cancelWork(); });

    // The focus starts in the first placeholder's editor.
    if (!d->fields.isEmpty())
        d->fields.first().editor()->setFocus();
    // The dialog is at least 560 × 480, or larger if its contents need more.
    resize(sizeHint().expandedTo(QSize(560, 480)));
}

// Cancels and then waits, so no job is still running when the private data is destroyed.
FillDialog::~FillDialog()
{
    d->cancelWork();
    d->jobs.waitForAll();
}

// Every way of closing comes here: running jobs are cancelled and then waited for on the dialog's
// thread before the dialog closes.
void FillDialog::done(int result)
{
    d->cancelWork();
    d->jobs.waitForAll();
    QDialog::done(result);
}

bool FillDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return or Enter in the data file field loads the records, and in the recipient field
        // sends the mail. Both are consumed, so the default Save button is not pressed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == d->dataFile) {
                d->loadRecords();
                return true;
            }
            if (watched == d->recipient) {
                d->sendMail();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
