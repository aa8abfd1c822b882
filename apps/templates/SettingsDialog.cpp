// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "SettingsDialog.h"

#include "Session.h"

#include <Quarvel/PManager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Maps a number from the store onto OpenMode. 1 and 2 keep their meaning, and 0 or any number the
// switch does not list (7, say) reads as ShowNothing; the stored number itself is left alone.
SettingsDialog::OpenMode openMode(qint32 stored)
{
    switch (stored) {
    case int(SettingsDialog::OpenMode::OpenInDefaultApplication):
        return SettingsDialog::OpenMode::OpenInDefaultApplication;
    case int(SettingsDialog::OpenMode::Ask):
        return SettingsDialog::OpenMode::Ask;
    default:
        return SettingsDialog::OpenMode::ShowNothing;
    }
}

// AutofillOnOpen's numbers.
constexpr qint32 kAutofill = 0;
// Only this number turns autofill off: autofillsOnOpen() compares with it alone, so 0, -1 or 5 all
// mean the form fills from the profile.
constexpr qint32 kNoAutofill = 1;

// The settings this dialog keeps in the profile store, as stored.
struct StoredSettings
{
    // These defaults hold only for a value built without read(), which fills all four fields from
    // the store.
    bool showTips = true;
    qint32 documentMode = 0;
    qint32 spreadSheetMode = 0;
    qint32 autofill = 0;

    // Copies the raw numbers, not the OpenMode or bool they decode to, so accept() can keep a
    // number this code does not know and put the old values back after a failed save.
    static StoredSettings read(const PManager &prefs)
    {
        return {prefs.showTipsOfTheDay(), prefs.documentOpenMode(), prefs.spreadSheetOpenMode(),
                prefs.autofillOnOpen()};
    }
    // Sets all four values in the store; accept() follows it with Session::savePrefs() to write
    // them, and calls it again with the earlier values when that write fails.
    void write(PManager &prefs) const
    {
        prefs.setShowTipsOfTheDay(showTips);
        prefs.setDocumentOpenMode(documentMode);
        prefs.setSpreadSheetOpenMode(spreadSheetMode);
        prefs.setAutofillOnOpen(autofill);
    }
    // The defaulted comparison takes all four fields, so accept() writes nothing when no field
    // differs.
    bool operator==(const StoredSettings &) const = default;
};

// A typed folder as a clean path, "~" standing for the home folder.
QString folderPath(const QString &typed)
{
    // Only "~" and "~/..." are expanded; "~name" stays as typed and is then a relative path.
    // Example: "  ~/tpl/x/../ " becomes the home folder plus "/tpl/x/../", then cleanPath gives
    // "<home>/tpl".
    QString path = typed.trimmed();
    if (path == u"~"_s || path.startsWith(u"~/"_s))
        path = QDir::homePath() + path.mid(1);
    // Blank input gives a null string: addTypedFolder() takes it as nothing typed, and
    // QDir::isAbsolutePath() rejects it in accept().
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

} // namespace

// Holds the dialog's widgets and the values read when it opened, which accept() compares with so
// that only what the user changed is written.
class SettingsDialog::Private
{
public:
    // q is the dialog itself, used as the parent of the folder chooser and as the context of its
    // connection.
    explicit Private(SettingsDialog *q, Session &session) : q(q), session(session) {}

    QComboBox *makeOpenModeBox(const QString &name, const QString &accessibleName, OpenMode mode);
    QPushButton *makeBrowseButton(const QString &text, QLineEdit *target);
    // Adds the folder typed in newFolder to the list; false, saying why, when
    // it is no folder or already there.
    bool addTypedFolder();
    void removeFolder();
    QStringList folders() const;
    void fail(const QString &reason, QWidget *focus);

    SettingsDialog *q;
    Session &session;
    // Read once by the constructor; only the tips box starts from it, while accept() reads the
    // store anew.
    StoredSettings loaded;
    QCheckBox *showTips = nullptr;
    QComboBox *documentMode = nullptr;
    QComboBox *spreadSheetMode = nullptr;
    QCheckBox *autofill = nullptr;
    QListWidget *folderList = nullptr;
    // The folders listed at opening, a command-line choice included; accept() stores the list only
    // when it differs from this one.
    QStringList loadedFolders;
    QLineEdit *newFolder = nullptr;
    QLineEdit *machineFolder = nullptr;
    // The machine folder as Session gave it; accept() compares the field with it after cleanPath,
    // so "/opt/t/" equals a stored "/opt/t".
    QString loadedMachineFolder;
    // Shows the last failure's reason; a successful add or remove, and each accept(), clear it.
    QLabel *status = nullptr;
};

// Each item's data is the enum's number, so currentData().toInt() is the value to store. The
// caller passes a mode decoded by openMode(), which is one of the three items, so findData() finds
// it.
QComboBox *SettingsDialog::Private::makeOpenModeBox(const QString &name,
                                                    const QString &accessibleName, OpenMode mode)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->addItem(SettingsDialog::tr("Do nothing more"), int(OpenMode::ShowNothing));
    box->addItem(SettingsDialog::tr("Open it in its application"),
                 int(OpenMode::OpenInDefaultApplication));
    box->addItem(SettingsDialog::tr("Ask what to do"), int(OpenMode::Ask));
    box->setCurrentIndex(box->findData(int(mode)));
    return box;
}

// The button's object name follows the field's, e.g. "newFolder" gives "newFolderBrowse".
QPushButton *SettingsDialog::Private::makeBrowseButton(const QString &text, QLineEdit *target)
{
    auto *button = new QPushButton(text);
    button->setObjectName(target->objectName() + u"Browse"_s);
    button->setAccessibleName(SettingsDialog::tr("Choose the folder"));
    // Not auto-default, so focusing it does not make it the button that Return presses.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, q, [this, target] {
        // Window-modal and not waited for: the chooser only fills the field.
        auto *chooser =
            new QFileDialog(q, SettingsDialog::tr("Choose a Folder"), folderPath(target->text()));
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly);
        // Deleted once it closes, as nothing waits on it to delete it.
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        // With the field as context, the lambda is dropped if the field is destroyed first.
        // Choosing a folder only fills the field; Add, Return or OK add it.
        QObject::connect(chooser, &QFileDialog::fileSelected, target,
                         [target](const QString &path) {
                             target->setText(QDir::toNativeSeparators(path));
                             target->setFocus();
                         });
        chooser->open();
    });
    return button;
}

// Checks in this order: something typed, a full path, existing, a folder, not listed yet. The
// first failure shows why and focuses the field, keeping the text for the user to correct.
bool SettingsDialog::Private::addTypedFolder()
{
    const QString typed = newFolder->text().trimmed();
    const QString path = folderPath(typed);
    if (path.isEmpty()) {
        fail(SettingsDialog::tr("Type the path of a folder, or choose one with Browse\u2026"),
             newFolder);
        return false;
    }
    // The message quotes what was typed, because the cleaned path can differ from it: "tpl/./" is
    // cleaned to "tpl", which is still relative.
    if (!QDir::isAbsolutePath(path)) {
        fail(SettingsDialog::tr("\u201C%1\u201D is not a full path: start it with / or ~/.")
                 .arg(typed),
             newFolder);
        return false;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        fail(SettingsDialog::tr("The folder %1 does not exist.").arg(path), newFolder);
        return false;
    }
    if (!info.isDir()) {
        fail(SettingsDialog::tr("%1 is a file, not a folder.").arg(path), newFolder);
        return false;
    }
    // An exact, case-sensitive match with the list's texts: "~/tpl/" finds "<home>/tpl", but a
    // differently written entry loaded from Session is not taken for the same folder.
    if (folders().contains(path)) {
        fail(SettingsDialog::tr("The folder %1 is in the list already.").arg(path), newFolder);
        return false;
    }
    folderList->addItem(path);
    // The new row becomes current, so Remove or Delete act on it next.
    folderList->setCurrentRow(folderList->count() - 1);
    newFolder->clear();
    status->clear();
    return true;
}

// Changes only the list; nothing is stored until OK.
void SettingsDialog::Private::removeFolder()
{
    const int row = folderList->currentRow();
    // No current row (an empty list, or none chosen yet) gives -1.
    if (row < 0) {
        fail(SettingsDialog::tr("Choose the folder to remove in the list first."), folderList);
        return;
    }
    // takeItem() hands the item back to the caller, which deletes it.
    delete folderList->takeItem(row);
    status->clear();
}

// The list's texts in the order shown; accept() compares this whole list, order included, with
// loadedFolders.
QStringList SettingsDialog::Private::folders() const
{
    QStringList result;
    for (int row = 0; row < folderList->count(); ++row)
        result.append(folderList->item(row)->text());
    return result;
}

// Save failures pass nullptr, having no field to blame, so focus stays where it was.
void SettingsDialog::Private::fail(const QString &reason, QWidget *focus)
{
    status->setText(reason);
    if (focus)
        focus->setFocus();
}

// The widgets start from decoded values, so an unknown stored number shows as its default; the
// folder list and machine folder come from Session rather than the store.
SettingsDialog::SettingsDialog(Session &session, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>(this, session))
{
    setWindowTitle(tr("Settings"));
    const PManager &prefs = session.prefs();
    d->loaded = StoredSettings::read(prefs);
    auto *layout = new QVBoxLayout(this);

    auto *start = new QGroupBox(tr("Start"));
    auto *startLayout = new QVBoxLayout(start);
    d->showTips = new QCheckBox(tr("Show a &tip of the day at start"));
    d->showTips->setObjectName(u"showTips"_s);
    d->showTips->setAccessibleName(tr("Show a tip of the day at start"));
    d->showTips->setChecked(d->loaded.showTips);
    startLayout->addWidget(d->showTips);
    layout->addWidget(start);

    auto *filling = new QGroupBox(tr("Filled templates"));
    auto *fillingLayout = new QFormLayout(filling);
    d->autofill = new QCheckBox(tr("F&ill the form from my profile when a template opens"));
    d->autofill->setObjectName(u"autofill"_s);
    d->autofill->setAccessibleName(tr("Fill in my profile when a template opens"));
    d->autofill->setChecked(autofillsOnOpen(prefs));
    fillingLayout->addRow(d->autofill);
    d->documentMode = d->makeOpenModeBox(u"documentOpenMode"_s, tr("After saving a document"),
                                         documentOpenMode(prefs));
    fillingLayout->addRow(tr("After saving a &document:"), d->documentMode);
    d->spreadSheetMode = d->makeOpenModeBox(
        u"spreadSheetOpenMode"_s, tr("After saving a spreadsheet"), spreadSheetOpenMode(prefs));
    fillingLayout->addRow(tr("After saving a &spreadsheet:"), d->spreadSheetMode);
    layout->addWidget(filling);

    auto *catalogue = new QGroupBox(tr("Catalogue"));
    auto *catalogueLayout = new QGridLayout(catalogue);
    auto *listLabel = new QLabel(tr("Catalogue &folders:"));
    d->folderList = new QListWidget;
    d->folderList->setObjectName(u"catalogueFolders"_s);
    d->folderList->setAccessibleName(tr("Catalogue folders"));
    d->loadedFolders = session.catalogueFolders();
    d->folderList->addItems(d->loadedFolders);
    // For Delete in the list; see eventFilter().
    d->folderList->installEventFilter(this);
    listLabel->setBuddy(d->folderList);
    auto *remove = new QPushButton(tr("&Remove"));
    remove->setObjectName(u"removeFolder"_s);
    remove->setAccessibleName(tr("Remove the chosen folder from the catalogue"));
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, [this] { d->removeFolder(); });
    catalogueLayout->addWidget(listLabel, 0, 0, 1, 4);
    catalogueLayout->addWidget(d->folderList, 1, 0, 1, 3);
    catalogueLayout->addWidget(remove, 1, 3, Qt::AlignTop);

    auto *newLabel = new QLabel(tr("&New folder:"));
    d->newFolder = new QLineEdit;
    d->newFolder->setObjectName(u"newFolder"_s);
    d->newFolder->setAccessibleName(tr("New catalogue folder"));
    d->newFolder->setPlaceholderText(tr("A folder of templates"));
    // For Return in the field; see eventFilter().
    d->newFolder->installEventFilter(this);
    newLabel->setBuddy(d->newFolder);
    auto *add = new QPushButton(tr("&Add"));
    add->setObjectName(u"addFolder"_s);
    add->setAccessibleName(tr("Add the folder to the catalogue"));
    add->setAutoDefault(false);
    // A failed add shows its reason in the status line; the return value is not needed here.
    connect(add, &QPushButton::clicked, this, [this] { d->addTypedFolder(); });
    catalogueLayout->addWidget(newLabel, 2, 0);
    catalogueLayout->addWidget(d->newFolder, 2, 1);
    catalogueLayout->addWidget(d->makeBrowseButton(tr("&Browse\u2026"), d->newFolder), 2, 2);
    catalogueLayout->addWidget(add, 2, 3);

    auto *machineLabel = new QLabel(tr("&Machine-wide templates:"));
    d->machineFolder = new QLineEdit;
    d->machineFolder->setObjectName(u"machineFolder"_s);
    d->machineFolder->setAccessibleName(tr("Machine-wide templates folder"));
    d->loadedMachineFolder = session.machineTemplatesFolder();
    d->machineFolder->setText(d->loadedMachineFolder);
    machineLabel->setBuddy(d->machineFolder);
    catalogueLayout->addWidget(machineLabel, 3, 0);
    catalogueLayout->addWidget(d->machineFolder, 3, 1);
    catalogueLayout->addWidget(d->makeBrowseButton(tr("Bro&wse\u2026"), d->machineFolder), 3, 2);
    auto *machineNote = new QLabel(tr("Template packs unpacked with administrator rights go "
                                      "there, for every user of this computer."));
    machineNote->setWordWrap(true);
    machineNote->setForegroundRole(QPalette::PlaceholderText);
    catalogueLayout->addWidget(machineNote, 4, 1, 1, 3);
    layout->addWidget(catalogue);

    d->status = new QLabel;
    d->status->setObjectName(u"status"_s);
    d->status->setWordWrap(true);
    // Selectable, so the reason for a failure can be copied.
    d->status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(d->status);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(u"buttons"_s);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"ok"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"cancel"_s);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("Save the settings"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    // Goes to the accept() override, which may keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    layout->addWidget(buttons);
}

SettingsDialog::~SettingsDialog() = default;

SettingsDialog::OpenMode SettingsDialog::documentOpenMode(const PManager &prefs)
{
    // An unknown stored number decodes as ShowNothing.
    return openMode(prefs.documentOpenMode());
}

SettingsDialog::OpenMode SettingsDialog::spreadSheetOpenMode(const PManager &prefs)
{
    return openMode(prefs.spreadSheetOpenMode());
}

bool SettingsDialog::autofillsOnOpen(const PManager &prefs)
{
    // Example: a stored 5 reads as true, only 1 as false.
    return prefs.autofillOnOpen() != kNoAutofill;
}

// Steps run in order: pending folder, machine folder's form, store settings, catalogue folders,
// machine folder. Each failure returns before QDialog::accept(), so the dialog stays open with the
// reason; steps already saved stay saved.
void SettingsDialog::accept()
{
    d->status->clear();
    // A folder typed and not yet added is added, not forgotten.
    if (!d->newFolder->text().trimmed().isEmpty() && !d->addTypedFolder())
        return;
    // An empty field gives a null path, which the full-path check below rejects.
    const QString machineFolder = folderPath(d->machineFolder->text());
    if (!QDir::isAbsolutePath(machineFolder)) {
        d->fail(tr("The machine-wide templates folder needs a full path, such as "
                   "/usr/local/share/quarvel/templates."),
                d->machineFolder);
        return;
    }

    // Only what the user changed is written: a number this version does not
    // know stays as it is.
    PManager &prefs = d->session.prefs();
    // wanted starts as a copy of what the store holds now, so each field the user left alone keeps
    // its raw number.
    const StoredSettings before = StoredSettings::read(prefs);
    StoredSettings wanted = before;
    // Copied always; when unchanged the comparison below finds no difference.
    wanted.showTips = d->showTips->isChecked();
    // Compared with the decoded mode, not the raw number. With 7 stored and the box still on "Do
    // nothing more", 0 equals the decoded 0 and 7 stays; choosing Ask writes 2.
    if (d->documentMode->currentData().toInt() != int(documentOpenMode(prefs)))
        wanted.documentMode = d->documentMode->currentData().toInt();
    if (d->spreadSheetMode->currentData().toInt() != int(spreadSheetOpenMode(prefs)))
        wanted.spreadSheetMode = d->spreadSheetMode->currentData().toInt();
    // Likewise, a stored 5 with the box still checked stays 5; unchecking writes 1.
    if (d->autofill->isChecked() != autofillsOnOpen(prefs))
        wanted.autofill = d->autofill->isChecked() ? kAutofill : kNoAutofill;
    if (wanted != before) {
        wanted.write(prefs);
        QString error;
        if (!d->session.savePrefs(&error)) {
            // Puts back the four values read before, so a failed save leaves no half-applied
            // settings in the session's store.
            before.write(prefs);
            d->fail(tr("The settings could not be saved: %1").arg(error), nullptr);
            return;
        }
    }
    // Written only when changed: storing the folders also ends a choice of
    // folders made on the command line for this run.
    QString error;
    // Compared first, so an unchanged list is not stored; Session still uses a list whose write
    // failed for this run.
    if (d->folders() != d->loadedFolders && !d->session.setCatalogueFolders(d->folders(), &error)) {
        d->fail(tr("The folders could not be saved: %1").arg(error), nullptr);
        return;
    }
    // Reached only after the folders step succeeded or was skipped; the reason reported comes from
    // this call.
    if (machineFolder != QDir::cleanPath(d->loadedMachineFolder) &&
        !d->session.setMachineTemplatesFolder(machineFolder, &error)) {
        d->fail(tr("The folders could not be saved: %1").arg(error), nullptr);
        return;
    }
    // Closes as Accepted only when every step succeeded.
    QDialog::accept();
}

// A handled key returns true so the dialog does not see it too: Return would otherwise press OK
// even when the add failed. Other events go on to QDialog.
bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return in the new folder's field adds it (with nothing typed, it
        // accepts the dialog as anywhere else); Delete in the list removes.
        if (watched == d->newFolder && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
            !d->newFolder->text().trimmed().isEmpty()) {
            d->addTypedFolder();
            return true;
        }
        if (watched == d->folderList && key == Qt::Key_Delete) {
            d->removeFolder();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
