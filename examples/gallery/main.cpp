// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// quarvel-gallery [--example] [--screenshot FILE]
//
// Shows the four controls. --example fills the form with a wrong entry so that
// the drawer shows; --screenshot writes a picture of the window to FILE and
// quits (exit status 1 when it cannot be written).

#include "GalleryWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"quarvel-gallery"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows the controls of the Quarvel library."_s);
    parser.addHelpOption();
    const QCommandLineOption example(u"example"_s,
                                     u"Fill the form with a wrong entry, so the drawer shows."_s);
    const QCommandLineOption screenshot(
        u"screenshot"_s, u"Write a picture of the window to FILE and quit."_s, u"FILE"_s);
    parser.addOption(example);
    parser.addOption(screenshot);
    parser.process(application);

    GalleryWindow window;
    window.show();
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
            QTextStream(stderr) << "quarvel-gallery: cannot write " << path << '\n';
            QApplication::exit(1);
        });
    }
    return application.exec();
}
