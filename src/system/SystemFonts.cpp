// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/AttributedText.h>
#include <Quarvel/System.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace {

// Fonts and metrics need the platform's font database, which only a
// QGuiApplication sets up.
bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QFont generalFont(qreal pointSize, bool bold)
{
    // Without a GUI application the default QFont is used. Size, weight and italic are still set,
    // so each named font keeps its point size either way.
    QFont font =
        haveGuiApplication() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont();
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace

QSizeF System::sizeOfString(const QString &text, const QFont &font)
{
    // Without a QGuiApplication there are no font metrics, so the result is an invalid QSizeF.
    // Otherwise the text is measured as one line, with line breaks not wrapping it.
    if (!haveGuiApplication())
        return QSizeF();
    return QFontMetricsF(font).size(Qt::TextSingleLine, text);
}

QFont System::boldFont()
{
    // The five named fonts differ only in point size and weight: 14 bold, 11 bold, 14, 13 and 10
    // regular.
    return generalFont(14.0, true);
}

QFont System::smallBoldFont()
{
    return generalFont(11.0, true);
}

QFont System::largeFont()
{
    return generalFont(14.0, false);
}

QFont System::mediumFont()
{
    return generalFont(13.0, false);
}

QFont System::smallFont()
{
    return generalFont(10.0, false);
}

AttributedText System::hyperlink(const QString &text, const QFont &font, const QVariant &target)
{
    // One format covers the whole text: blue, underlined, with a pointing-hand cursor. The target
    // is kept as given in LinkProperty.
    AttributedText link(text);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(QColor(Qt::blue));
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    format.setProperty(AttributedText::CursorProperty, int(Qt::PointingHandCursor));
    format.setProperty(AttributedText::LinkProperty, target);
    // Qt's own text classes recognise a link by its anchor.
    format.setAnchor(true);
    // Qt's anchor href is set only for a target that converts to a string; any other target stays
    // only in LinkProperty.
    if (target.canConvert<QString>())
        format.setAnchorHref(target.toString());
    link.setFormat(0, text.size(), format);
    return link;
}
