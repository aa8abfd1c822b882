// Uses the widgets component: a link text in the interface's bold font.
#include <Quarvel/AttributedText.h>
#include <Quarvel/System.h>

#include <QApplication>
#include <QFont>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const AttributedText link = System::hyperlink(QStringLiteral("Paperlyn"), System::boldFont(),
                                                  QUrl(QStringLiteral("https://example.org")));
    std::printf("%s\n", qPrintable(link.text()));
    return link.link(0).isValid() ? 0 : 1;
}
