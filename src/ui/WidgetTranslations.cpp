// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "WidgetTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace WidgetTranslations {

void install()
{
    auto *application = QCoreApplication::instance();
    if (!application)
        return;
    // Owned by the application, so it goes with it.
    static QPointer<QTranslator> installed;
    // The application and the locale it was chosen for.
    static QPointer<QCoreApplication> chosenIn;
    static QString chosenFor;
    const QLocale locale;
    if (chosenIn == application && chosenFor == locale.name())
        return;
    auto *translator = new QTranslator(application);
    // Tries the locale's languages in order: "quarvel_zh_CN", "quarvel_fr", ...
    if (!translator->load(locale, u"quarvel"_s, u"_"_s, u":/quarvel/i18n"_s)) {
        delete translator;
        translator = nullptr;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installed = translator;
    chosenIn = application;
    chosenFor = locale.name();
    if (translator)
        QCoreApplication::installTranslator(translator);
}

} // namespace WidgetTranslations
