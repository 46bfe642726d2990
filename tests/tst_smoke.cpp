/*
 * Checks that a QtTest program starts and runs an empty test.
 */
#include <QtTest>
class TestSmoke : public QObject { Q_OBJECT private Q_SLOTS: void ok() {} };
QTEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
