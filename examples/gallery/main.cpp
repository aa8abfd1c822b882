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

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"quarvel-gallery"_s);
    QApplication::setApplicationDisplayName(u"Quarvel Gallery"_s);
    QApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));
    // The desktop entry names the icon, which Wayland compositors show.
    QApplication::setDesktopFileName(u"org.quarvel.Gallery"_s);
    QApplication::setWindowIcon(
        QIcon::fromTheme(u"org.quarvel.Gallery"_s, QIcon(u":/gallery/padlock.png"_s)));

    // The window in the user's language; the controls choose theirs themselves.
    QTranslator translator;
    if (translator.load(QLocale(), u"gallery"_s, u"_"_s, u":/gallery/i18n"_s))
        QApplication::installTranslator(&translator);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows the controls of the Quarvel library."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption example(u"example"_s,
                                     u"Fill the form with a wrong entry, so the drawer shows."_s);
    const QCommandLineOption screenshot(
        u"screenshot"_s, u"Write a picture of the window to FILE and quit."_s, u"FILE"_s);
    const QCommandLineOption screenshots(
        u"screenshots"_s,
        u"Write pictures of each control in its states (PNG files) into FOLDER and quit. "
        "This unlocks the padlock, which asks for administrator rights."_s,
        u"FOLDER"_s);
    parser.addOption(example);
    parser.addOption(screenshot);
    parser.addOption(screenshots);
    if (!parser.parse(QApplication::arguments())) {
        fail(parser.errorText().toLower().remove(u'.'));
        return 2;
    }
    // The arguments are good: this answers --help, --help-all and --version.
    parser.process(QApplication::arguments());
    if (!parser.positionalArguments().isEmpty()) {
        fail(u"unexpected argument: %1"_s.arg(parser.positionalArguments().first()));
        return 2;
    }
    if (parser.isSet(screenshot) && parser.isSet(screenshots)) {
        fail(u"--screenshot and --screenshots cannot be used together"_s);
        return 2;
    }

    GalleryWindow window;
    window.show();

    if (parser.isSet(screenshots)) {
        const QString folder = parser.value(screenshots);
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

    if (parser.isSet(example))
        window.showExample();
    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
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
