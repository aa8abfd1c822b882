// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "GetTemplatesDialog.h"

#include "BackgroundJob.h"
#include "Session.h"

#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVURLHandle.h>
#include <Quarvel/System.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("GetTemplatesDialog", text);
}

// What the unpacking needs, as values: it runs on the thread pool.
struct UnpackRequest
{
    QString archive;     // the downloaded pack
    QString scratch;     // the private temporary folder
    QString destination; // the templates folder
    QString packName;    // the name of the pack's own folder in it
    // The padlock's reference while it is open: it stays the view's, which
    // the dialog keeps alive and locked open until the unpacking has ended.
    AuthorizationRef rights = nullptr;
};

struct UnpackOutcome
{
    bool installed = false;
    QString reason; // why not
    QString folder; // where the pack's files went
    qsizetype files = 0;
};

UnpackOutcome failure(const QString &reason)
{
    UnpackOutcome outcome;
    outcome.reason = reason;
    return outcome;
}

// The regular files beneath `folder`, links not counted.
qsizetype countFiles(const QString &folder)
{
    qsizetype files = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
    }
    return files;
}

// `name` in `parent`, or "name 2", "name 3"... when it is taken: each pack
// gets a folder of its own, so it never replaces a template that is there.
QString freeFolder(const QString &parent, const QString &name)
{
    const QDir folder(parent);
    QString candidate = name;
    for (int number = 2; QFileInfo::exists(folder.filePath(candidate)); ++number)
        candidate = u"%1 %2"_s.arg(name).arg(number);
    return folder.filePath(candidate);
}

// Unpacks the pack in full, as the user, where nobody sees it, and only then
// puts it in place. The extractor checks an archive before writing only when
// it is to delete something, and a damaged member is found only when its data
// is read, so unpacking straight into the destination could leave half a pack
// there. A member refused as unsafe (a path that climbs out, an absolute
// path, a link that leads outside) fails the whole pack.
UnpackOutcome unpackPack(const UnpackRequest &request)
{
    // The user's own pack is unpacked into a hidden folder beside its final
    // place (the catalogue passes hidden names over), so that one rename puts
    // it in place. With administrator rights the check is made in the
    // private folder, as the user, and the extractor then writes the checked
    // archive with the rights.
    const bool withRights = request.rights != nullptr;
    const QString staging =
        withRights
            ? QDir(request.scratch).filePath(u"unpacked"_s)
            : QDir(request.destination)
                  .filePath(u".incoming-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const auto removeStaging = qScopeGuard([&staging] { QDir(staging).removeRecursively(); });

    if (!System::extractFile(request.archive, staging, QString()))
        return failure(System::errorString());
    const qsizetype files = countFiles(staging);
    if (files == 0)
        return failure(
            translated(QT_TRANSLATE_NOOP("GetTemplatesDialog", "the pack holds no files")));

    const QString folder = freeFolder(request.destination, request.packName);
    if (withRights) {
        if (!System::extractFile(request.archive, folder, QString(), request.rights))
            return failure(System::errorString());
    } else if (!QDir().rename(staging, folder)) {
        return failure(translated(QT_TRANSLATE_NOOP("GetTemplatesDialog",
                                                    "the unpacked files could not be moved to %1"))
                           .arg(folder));
    }
    UnpackOutcome outcome;
    outcome.installed = true;
    outcome.folder = folder;
    outcome.files = files;
    return outcome;
}

// The pack's folder name from the address's last part: "letters" for
// .../letters.tar.gz. Never hidden, never a path.
QString packNameFor(const QUrl &url)
{
    static const QStringList archiveSuffixes = {
        u".zip"_s, u".rar"_s, u".tar"_s, u".tgz"_s, u".gz"_s, u".bz2"_s, u".xz"_s, u".zst"_s,
    };
    QString name = url.fileName();
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const QString &suffix : archiveSuffixes) {
            if (name.endsWith(suffix, Qt::CaseInsensitive) && name.size() > suffix.size()) {
                name.chop(suffix.size());
                stripped = true;
            }
        }
    }
    name.removeIf(
        [](QChar c) { return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control; });
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    name = name.trimmed().left(100);
    return name.isEmpty()
               ? translated(QT_TRANSLATE_NOOP("GetTemplatesDialog", "Downloaded templates"))
               : name;
}

} // namespace

class GetTemplatesDialog::Private
{
    Q_DECLARE_TR_FUNCTIONS(GetTemplatesDialog)

public:
    enum class State
    {
        Idle,
        Downloading,
        Unpacking,
    };

    Private(GetTemplatesDialog *dialog, Session &session) : q(dialog), session(session) {}

    void build();
    void setState(State next);
    void updateDestinations();
    std::optional<QUrl> checkedUrl();
    void start();
    void cancel();
    void downloaded();
    void downloadFailed();
    void unpacked(const UnpackOutcome &outcome);
    void showStatus(const QString &text);

    GetTemplatesDialog *const q;
    Session &session;
    State state = State::Idle;

    QLineEdit *address = nullptr;
    QRadioButton *forMe = nullptr;
    QRadioButton *forEveryone = nullptr;
    QVAuthorizationView *padlock = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *status = nullptr;
    QPushButton *get = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *closeButton = nullptr;

    // The download's private folder (0700): the pack goes there and nowhere
    // else until it is unpacked.
    std::unique_ptr<QTemporaryDir> scratch;
    QPointer<QVURLHandle> handle;
    QString packName;
    // The unpacking, which the dialog waits for before it goes.
    BackgroundJobs jobs;
};

void GetTemplatesDialog::Private::build()
{
    q->setWindowTitle(tr("Get More Templates"));

    address = new QLineEdit;
    address->setObjectName(u"address"_s);
    address->setAccessibleName(tr("Address of the templates pack"));
    address->setPlaceholderText(tr("https://example.com/templates.zip"));
    address->setClearButtonEnabled(true);
    auto *form = new QFormLayout;
    auto *addressLabel = new QLabel(tr("&Address:"));
    addressLabel->setBuddy(address);
    form->addRow(addressLabel, address);

    forMe = new QRadioButton(tr("&My templates"));
    forMe->setObjectName(u"forMe"_s);
    forMe->setAccessibleName(tr("Install into my templates"));
    forMe->setToolTip(session.userTemplatesFolder());
    forMe->setChecked(true);
    forEveryone = new QRadioButton(tr("&Every user of this computer"));
    forEveryone->setObjectName(u"forEveryone"_s);
    forEveryone->setAccessibleName(tr("Install for every user of this computer"));
    forEveryone->setToolTip(session.machineTemplatesFolder());
    padlock = new QVAuthorizationView;
    padlock->setObjectName(u"padlock"_s);
    padlock->setAccessibleName(tr("Administrator rights"));
    // In the platform's font, as the rest of the dialog.
    padlock->setFont(q->font());
    auto *destination = new QGroupBox(tr("Install For"));
    auto *destinationLayout = new QVBoxLayout(destination);
    destinationLayout->addWidget(forMe);
    destinationLayout->addWidget(forEveryone);
    destinationLayout->addWidget(padlock);

    progress = new QProgressBar;
    progress->setObjectName(u"progress"_s);
    progress->setAccessibleName(tr("Progress"));
    progress->setTextVisible(false);
    progress->setRange(0, 1);
    progress->setValue(0);
    status = new QLabel;
    status->setObjectName(u"status"_s);
    status->setAccessibleName(tr("Status"));
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    get = new QPushButton(tr("&Get"));
    get->setObjectName(u"get"_s);
    get->setAccessibleName(tr("Get the pack"));
    get->setDefault(true);
    cancelButton = new QPushButton(tr("Ca&ncel"));
    cancelButton->setObjectName(u"cancel"_s);
    cancelButton->setAccessibleName(tr("Cancel the download"));
    cancelButton->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    closeButton = buttons->button(QDialogButtonBox::Close);
    closeButton->setObjectName(u"close"_s);
    closeButton->setAccessibleName(tr("Close"));
    closeButton->setAutoDefault(false);
    buttons->addButton(get, QDialogButtonBox::ActionRole);
    buttons->addButton(cancelButton, QDialogButtonBox::ActionRole);

    auto *layout = new QVBoxLayout(q);
    layout->addLayout(form);
    layout->addWidget(destination);
    layout->addWidget(progress);
    layout->addWidget(status);
    layout->addStretch();
    layout->addWidget(buttons);

    QWidget::setTabOrder(address, forMe);
    QWidget::setTabOrder(forMe, forEveryone);
    QWidget::setTabOrder(forEveryone, padlock);
    QWidget::setTabOrder(padlock, get);
    QWidget::setTabOrder(get, cancelButton);
    QWidget::setTabOrder(cancelButton, closeButton);

    QObject::connect(get, &QPushButton::clicked, q, [this] { start(); });
    QObject::connect(cancelButton, &QPushButton::clicked, q, [this] { cancel(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, q, &QDialog::reject);
    QObject::connect(padlock, &QVAuthorizationView::authorized, q,
                     [this] { updateDestinations(); });
    QObject::connect(padlock, &QVAuthorizationView::deauthorized, q,
                     [this] { updateDestinations(); });

    setState(State::Idle);
    address->setFocus();
}

void GetTemplatesDialog::Private::updateDestinations()
{
    const bool idle = state == State::Idle;
    const bool unlocked = !padlock->isLocked();
    padlock->setCaption(unlocked ? tr("Click the padlock to install for yourself only.")
                                 : tr("Click the padlock to install for every user."));
    if (!unlocked && forEveryone->isChecked())
        forMe->setChecked(true);
    forMe->setEnabled(idle);
    forEveryone->setEnabled(idle && unlocked);
    // Locking frees the reference: never while the extractor may use it.
    padlock->setEnabled(idle);
}

void GetTemplatesDialog::Private::setState(State next)
{
    state = next;
    const bool idle = state == State::Idle;
    address->setEnabled(idle);
    get->setEnabled(idle);
    cancelButton->setEnabled(state == State::Downloading);
    progress->setVisible(!idle);
    updateDestinations();
}

void GetTemplatesDialog::Private::showStatus(const QString &text)
{
    status->setText(text);
}

std::optional<QUrl> GetTemplatesDialog::Private::checkedUrl()
{
    const QString text = address->text().trimmed();
    if (text.isEmpty()) {
        showStatus(tr("Type the address of a templates pack."));
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        showStatus(tr("“%1” is not a valid address: %2").arg(text, url.errorString()));
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s) {
        showStatus(tr("Only http:// and https:// addresses can be downloaded, and “%1” is neither.")
                       .arg(text));
        return std::nullopt;
    }
    if (url.host().isEmpty()) {
        showStatus(tr("“%1” names no server.").arg(text));
        return std::nullopt;
    }
    return url;
}

void GetTemplatesDialog::Private::start()
{
    if (state != State::Idle)
        return;
    const std::optional<QUrl> url = checkedUrl();
    if (!url) {
        address->setFocus();
        address->selectAll();
        return;
    }
    if (forEveryone->isChecked() && padlock->isLocked()) {
        showStatus(tr("Open the padlock to install for every user."));
        return;
    }
    scratch = std::make_unique<QTemporaryDir>();
    if (!scratch->isValid()) {
        showStatus(tr("The download could not start: %1").arg(scratch->errorString()));
        scratch.reset();
        return;
    }
    packName = packNameFor(*url);

    handle = new QVURLHandle(*url, q);
    handle->setDestinationFile(scratch->filePath(u"pack"_s));
    handle->setProgressIndicator(progress);
    handle->setRunning(true);
    QObject::connect(handle, &QVURLHandle::succeeded, q, [this] { downloaded(); });
    QObject::connect(handle, &QVURLHandle::failed, q, [this] { downloadFailed(); });

    setState(State::Downloading);
    showStatus(tr("Downloading %1…").arg(url->toDisplayString()));
    cancelButton->setFocus();
}

void GetTemplatesDialog::Private::cancel()
{
    if (state != State::Downloading)
        return;
    // Deleting a running handle abandons the download; the private folder
    // goes with what had arrived.
    delete handle.data();
    scratch.reset();
    setState(State::Idle);
    showStatus(tr("The download was cancelled."));
    address->setFocus();
}

void GetTemplatesDialog::Private::downloadFailed()
{
    showStatus(tr("The download failed: %1").arg(handle->errorString()));
    handle->deleteLater();
    handle = nullptr;
    scratch.reset();
    setState(State::Idle);
    address->setFocus();
    address->selectAll();
}

void GetTemplatesDialog::Private::downloaded()
{
    UnpackRequest request;
    request.archive = handle->destinationFile();
    handle->deleteLater();
    handle = nullptr;
    request.scratch = scratch->path();
    request.packName = packName;
    if (forEveryone->isChecked() && !padlock->isLocked()) {
        request.destination = session.machineTemplatesFolder();
        request.rights = padlock->authorization();
    } else {
        request.destination = session.userTemplatesFolder();
        // The user's templates are theirs alone.
        if (!QFileInfo::exists(request.destination) &&
            (!QDir().mkpath(request.destination) ||
             !QFile::setPermissions(request.destination, QFileDevice::ReadOwner |
                                                             QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner))) {
            scratch.reset();
            setState(State::Idle);
            showStatus(tr("The pack could not be installed: the folder %1 could not be made.")
                           .arg(request.destination));
            return;
        }
    }

    setState(State::Unpacking);
    progress->setRange(0, 0);
    showStatus(tr("Unpacking…"));

    const QString destination = request.destination;
    jobs.run<UnpackOutcome>(
        q, [request] { return unpackPack(request); },
        [this, destination](UnpackOutcome outcome) {
            unpacked(outcome);
            if (outcome.installed)
                Q_EMIT q->templatesInstalled(destination);
        });
}

void GetTemplatesDialog::Private::unpacked(const UnpackOutcome &outcome)
{
    // The downloaded pack and anything left of the check go.
    scratch.reset();
    setState(State::Idle);
    progress->setRange(0, 1);
    if (outcome.installed) {
        // Worded without a plural, which English would need a translation
        // file for.
        showStatus(
            tr("The pack is installed in %1. Files: %2.").arg(outcome.folder).arg(outcome.files));
        closeButton->setFocus();
    } else {
        showStatus(tr("The pack could not be installed: %1").arg(outcome.reason));
        address->setFocus();
        address->selectAll();
    }
}

GetTemplatesDialog::GetTemplatesDialog(Session &session, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>(this, session))
{
    d->build();
}

GetTemplatesDialog::~GetTemplatesDialog()
{
    delete d->handle.data();
    // The extractor cannot be stopped halfway, and it may be using the
    // padlock's reference, which goes with the dialog.
    d->jobs.waitForAll();
}

void GetTemplatesDialog::done(int result)
{
    d->cancel();
    QDialog::done(result);
}
