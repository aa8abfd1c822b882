// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Uses the widgets component: a link label in the interface's bold font.
#include <Quarvel/AttributedText.h>
#include <Quarvel/QVHyperlink.h>
#include <Quarvel/System.h>

#include <QApplication>
#include <QFont>
#include <QUrl>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QVHyperlink label;
    label.setText(u"Paperlyn"_s);
    label.setFont(System::boldFont());
    const AttributedText link =
        System::hyperlink(label.text(), label.font(), QUrl(u"https://example.org"_s));
    std::printf("%s\n", qPrintable(link.text()));
    return link.link(0).isValid() && !label.isVisited() ? 0 : 1;
}
