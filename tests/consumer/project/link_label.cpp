// Uses the widgets component: a link label in the interface's bold font.
#include <Quarvel/AttributedText.h>
#include <Quarvel/QVHyperlink.h>
#include <Quarvel/System.h>

#include <QApplication>
#include <QFont>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QVHyperlink label;
    label.setText(QStringLiteral("Paperlyn"));
    label.setFont(System::boldFont());
    // The link is built from the label's own text and font, so it carries the bold font set just
    // before.
    const AttributedText link = System::hyperlink(label.text(), label.font(),
                                                  QUrl(QStringLiteral("https://example.org")));
    std::printf("%s\n", qPrintable(link.text()));
    // Exits 0 only when link(0) of the result is valid and the fresh label is not visited.
    return link.link(0).isValid() && !label.isVisited() ? 0 : 1;
}
