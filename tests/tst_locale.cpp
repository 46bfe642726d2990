#include <clocale>

#include <QtTest>

// The test command runs every test under each locale it names in LC_ALL. A
// locale the C library lacks would fall back to C unnoticed; this makes sure
// the run has the locale it claims, for Qt and for the C library alike.
class TestLocale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runHasTheLocaleItClaims();
};

void TestLocale::runHasTheLocaleItClaims()
{
    const QString claimed = qEnvironmentVariable("LC_ALL");
    qInfo("LC_ALL=%s: Qt's system locale %s, the C library's %s", qPrintable(claimed),
          qPrintable(QLocale::system().name()), std::setlocale(LC_TIME, nullptr));
    if (claimed.isEmpty())
        QSKIP("LC_ALL is not set: this run claims no locale");
    QCOMPARE(QLocale::system().name(), claimed.section('.', 0, 0));
    QCOMPARE(QString::fromLatin1(std::setlocale(LC_TIME, nullptr)), claimed);
}

QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"
