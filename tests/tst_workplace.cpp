#include "sheet/workplace.h"

#include <QTemporaryDir>
#include <QtTest>

// Where the program saves when nobody sets it otherwise.
class TestWorkplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void directoryOfTheStartAsAFullPath();
};

// The directory the program started in, as it was named then: neither a
// later change of the working directory nor its removal sends the files
// elsewhere.
void TestWorkplace::directoryOfTheStartAsAFullPath()
{
    const QString before = QDir::currentPath();
    QTemporaryDir started;
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(started.path()));
    const Workplace workplace;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    QVERIFY(QDir(started.path()).removeRecursively());
    QDir::setCurrent(before);

    QVERIFY(workplace.resultDirectory().isAbsolute());
    QCOMPARE(workplace.resultDirectory().filePath("12345678.dat"),
             started.path() + "/12345678.dat");
}

QTEST_APPLESS_MAIN(TestWorkplace)
#include "tst_workplace.moc"
