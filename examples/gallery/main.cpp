// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// quarvel-gallery [--example] [--screenshot FILE] [--screenshots FOLDER]
//
// Shows the four controls. --example fills the form with a wrong entry so that
// the drawer shows; --screenshot writes a picture of the window to FILE and
// quits; --screenshots writes pictures of each control in its states into
// FOLDER and quits. Exit status: 0 success, 1 a picture could not be written,
// 2 usage error.

#include "GalleryWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void fail(const QString &message)
{
    QTextStream(stderr) << "quarvel-gallery: " << message << '\n';
}

// The gallery's options, on a parser of their own.
struct Options
{
    QCommandLineOption example{u"example"_s,
                               u"Fill the form with a wrong entry, so the drawer shows."_s};
    QCommandLineOption screenshot{u"screenshot"_s,
                                  u"Write a picture of the window to FILE and quit."_s, u"FILE"_s};
    QCommandLineOption screenshots{
        u"screenshots"_s,
        u"Write pictures of each control in its states (PNG files) into FOLDER and quit. "
        "This unlocks the padlock, which asks for administrator rights."_s,
        u"FOLDER"_s};
};

void setApplicationNames()
{
    QCoreApplication::setApplicationName(u"quarvel-gallery"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));
}

// Checks the command line and answers --help, --help-all and --version, with
// only a QCoreApplication: those work without a display, which a
// QApplication cannot be made without. 0 when the gallery is to start,
// otherwise the exit status.
int checkCommandLine(int argc, char **argv, QStringList *arguments)
{
    QCoreApplication application(argc, argv);
    setApplicationNames();
    // The help in the user's language.
    QTranslator translator;
    if (translator.load(QLocale(), u"gallery"_s, u"_"_s, u":/gallery/i18n"_s))
        QCoreApplication::installTranslator(&translator);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows the controls of the Quarvel library."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const Options options;
    parser.addOptions({options.example, options.screenshot, options.screenshots});
    if (!parser.parse(QCoreApplication::arguments())) {
        fail(parser.errorText().toLower().remove(u'.'));
        return 2;
    }
    // The arguments are good: this answers --help, --help-all and --version.
    parser.process(QCoreApplication::arguments());
    if (!parser.positionalArguments().isEmpty()) {
        fail(u"unexpected argument: %1"_s.arg(parser.positionalArguments().first()));
        return 2;
    }
    if (parser.isSet(options.screenshot) && parser.isSet(options.screenshots)) {
        fail(u"--screenshot and --screenshots cannot be used together"_s);
        return 2;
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
    QApplication::setApplicationDisplayName(u"Quarvel Gallery"_s);
    // The desktop entry names the icon, which Wayland compositors show.
    QApplication::setDesktopFileName(u"org.quarvel.Gallery"_s);
    QApplication::setWindowIcon(
        QIcon::fromTheme(u"org.quarvel.Gallery"_s, QIcon(u":/gallery/padlock.png"_s)));

    // The window in the user's language; the controls choose theirs themselves.
    QTranslator translator;
    if (translator.load(QLocale(), u"gallery"_s, u"_"_s, u":/gallery/i18n"_s))
        QApplication::installTranslator(&translator);

    QCommandLineParser parser;
    const Options options;
    parser.addOptions({options.example, options.screenshot, options.screenshots});
    parser.addHelpOption();
    parser.addVersionOption();
    parser.parse(arguments);

    GalleryWindow window;
    window.show();

    if (parser.isSet(options.screenshots)) {
        const QString folder = parser.value(options.screenshots);
        QTimer::singleShot(0, &window, [&window, folder] {
            QString error;
            if (window.writeScreenshots(folder, &error)) {
                QApplication::exit(0);
                return;
            }
            fail(error);
            QApplication::exit(1);
        });
        return application.exec();
    }

    if (parser.isSet(options.example))
        window.showExample();
    if (parser.isSet(options.screenshot)) {
        const QString path = parser.value(options.screenshot);
        // Once the window is on screen and the drawer has slid out.
        QTimer::singleShot(600, &window, [&window, path] {
            if (window.grab().save(path)) {
                QApplication::exit(0);
                return;
            }
            fail(u"cannot write %1"_s.arg(path));
            QApplication::exit(1);
        });
    }
    return application.exec();
}
