// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// quarvel-templates [--catalogue FOLDER]... [--search WORDS] [--screenshot FILE]
//
// Opens the template catalogue on the folders given, or otherwise on the
// folders of its settings. Exit status: 0 success, 1 the screenshot could
// not be written, 2 usage error.

#include "ApplicationIcon.h"
#include "BackgroundJob.h"
#include "MainWindow.h"
#include "Session.h"
#include "TemplateDocument.h"
#include "TipsDialog.h"

#include <Quarvel/QVCatalogueModel.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Writes one line to standard error, prefixed with the program's name. It does not choose the exit
// status; each caller returns its own.
void fail(const QString &message)
{
    QTextStream(stderr) << "quarvel-templates: " << message << '\n';
}

// The three options with their translated help texts. The texts are translated when an Options is
// built, so each pass builds its Options only after installTranslations has run.
struct Options
{
    QCommandLineOption catalogue{
        u"catalogue"_s,
        QCoreApplication::translate("main", "Show the templates in FOLDER (repeat for more "
                                            "folders) instead of the folders of the settings."),
        u"FOLDER"_s};
    QCommandLineOption search{u"search"_s,
                              QCoreApplication::translate("main", "Start with a search for WORDS."),
                              u"WORDS"_s};
    QCommandLineOption screenshot{
        u"screenshot"_s,
        QCoreApplication::translate("main", "Write a picture of the window to FILE once the "
                                            "catalogue is up to date, then quit."),
        u"FILE"_s};
};

// Runs before parsing in both passes, because --version prints the name and version set here.
void setApplicationNames()
{
    QCoreApplication::setApplicationName(u"quarvel-templates"_s);
    QCoreApplication::setOrganizationName(u"quarvel"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));
}

// The application's texts, and Qt's own (the standard buttons), in the
// user's language.
void installTranslations(QCoreApplication &application)
{
    // Each translator is parented to the application it serves and dies with it, so the second
    // pass installs its own. A translator that fails to load is simply not installed, and its
    // texts stay as written in the source.
    auto *own = new QTranslator(&application);
    if (own->load(QLocale(), u"templates"_s, u"_"_s, u":/templates/i18n"_s))
        QCoreApplication::installTranslator(own);
    auto *qt = new QTranslator(&application);
    if (qt->load(QLocale(), u"qtbase"_s, u"_"_s,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

void addOptions(QCommandLineParser &parser, const Options &options)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Finds, previews and fills business-document templates. The catalogue's "
                "passphrase comes from the QUARVEL_PASSPHRASE environment variable, or is "
                "asked for once."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({options.catalogue, options.search, options.screenshot});
}

// Checks the command line and answers --help and --version with only a
// QCoreApplication, so that they work without a display. 0 when the window
// is to open, otherwise the exit status.
int checkCommandLine(int argc, char **argv, QStringList *arguments)
{
    // A QCoreApplication is enough for the first pass, and only one application object can exist
    // at a time. It is destroyed on return, before main makes the QApplication.
    QCoreApplication application(argc, argv);
    setApplicationNames();
    installTranslations(application);
    QCommandLineParser parser;
    const Options options;
    addOptions(parser, options);
    // parse() reports an error without exiting, so the status can be 2. process() would exit by
    // itself on an error; here it can only exit, with 0, for --help or --version.
    if (!parser.parse(QCoreApplication::arguments())) {
        fail(parser.errorText());
        return 2;
    }
    parser.process(QCoreApplication::arguments()); // --help and --version end here
    if (!parser.positionalArguments().isEmpty()) {
        fail(QCoreApplication::translate("main", "unexpected argument: %1")
                 .arg(parser.positionalArguments().constFirst()));
        return 2;
    }
    // Every --catalogue value must name an existing folder, and the first one that does not ends
    // the program with 2. With no --catalogue, the list is empty and nothing is checked.
    for (const QString &folder : parser.values(options.catalogue)) {
        if (!QFileInfo(folder).isDir()) {
            fail(QCoreApplication::translate("main", "%1: no such folder").arg(folder));
            return 2;
        }
    }
    *arguments = QCoreApplication::arguments();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    if (const int status = checkCommandLine(argc, argv, &arguments); status != 0)
        return status;

    QApplication application(argc, argv);
    setApplicationNames();
    QApplication::setApplicationDisplayName(
        QCoreApplication::translate("main", "Quarvel Templates"));
    QApplication::setDesktopFileName(u"org.quarvel.Templates"_s);
    // Uses the icon theme's icon when it has one, and otherwise the picture bundled in the
    // resources.
    QApplication::setWindowIcon(QIcon::fromTheme(
        u"org.quarvel.Templates"_s, QIcon(u":/templates/org.quarvel.Templates.png"_s)));
    installTranslations(application);

    QCommandLineParser parser;
    const Options options;
    addOptions(parser, options);
    // The result is not checked, because the first pass already accepted these same arguments.
    parser.parse(arguments);

    Session session;
    // Only an explicit --catalogue replaces the folders from the settings.
    if (parser.isSet(options.catalogue))
        session.overrideCatalogueFolders(parser.values(options.catalogue));
    MainWindow window(session);
    window.show();
    if (parser.isSet(options.search))
        window.findChild<QLineEdit *>(u"search"_s)->setText(parser.value(options.search));

    const bool screenshot = parser.isSet(options.screenshot);
    // Once the window is up: bring the catalogue up to date, then the tip.
    QTimer::singleShot(0, &window, [&window, &session, screenshot] {
        window.refreshCatalogue();
        if (!screenshot && TipsDialog::showsAtStart(session))
            window.showTips();
    });
    if (screenshot) {
        const QString path = parser.value(options.screenshot);
        // Once the rows the refresh brought are in, with the first result
        // selected and its text shown.
        auto refreshed = std::make_shared<bool>(false);
        QObject::connect(&window.catalogueModel(), &QVCatalogueModel::refreshFinished, &window,
                         [refreshed] { *refreshed = true; });
        QObject::connect(&window.catalogueModel(), &QVCatalogueModel::loaded, &window,
                         [&window, refreshed] {
                             if (!*refreshed)
                                 return;
                             *refreshed = false;
                             auto *table = window.findChild<QTableView *>(u"templates"_s);
                             // With no rows, documentLoaded is emitted here, so the screenshot is
                             // still taken. With rows, the screenshot waits for documentLoaded
                             // after the first row is selected.
                             if (table->model()->rowCount() > 0)
                                 table->selectRow(0);
                             else
                                 Q_EMIT window.documentLoaded();
                         });
        QObject::connect(&window, &MainWindow::documentLoaded, &window, [&window, path] {
            QTimer::singleShot(300, &window, [&window, path] {
                // A saved picture exits with 0, and a failed write exits with 1, as in the usage
                // above.
                if (window.grab().save(path)) {
                    QApplication::exit(0);
                    return;
                }
                fail(QCoreApplication::translate("main", "cannot write %1").arg(path));
                QApplication::exit(1);
            });
        });
    }
    const int status = application.exec();
    // Background jobs are waited for while the window and the session still exist, because both
    // are destroyed only after this return.
    waitForBackgroundJobs();
    return status;
}
