#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void installRussianQtTexts()
{
    // Owned by the application, so that it serves for as long as it runs.
    auto *translation = new QTranslator(QCoreApplication::instance());
    if (translation->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translation);
}

} // namespace ui
