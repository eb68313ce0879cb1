/*
 * Checks the two helpers of the default error box. The rows show that defaultErrorText adds a full
 * stop after a letter or after a character that sorts above the full stop, and adds nothing after
 * '.', ')' or an empty text. showDefaultError must block in a modal critical box captioned with
 * the application name. A zero-delay timer reads and closes that box from inside its modal loop.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "components/errorbox.h"

class TestErrorBox : public QObject
{
    Q_OBJECT
private slots:
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Unable to write to /x/zaloha.kac" << "Unable to write to /x/zaloha.kac.";
        QTest::newRow("full stop") << "Chyba." << "Chyba.";
        // '?' and '/' sort above '.', so they still get a full stop; ')' sorts below it and is
        // left as is.
        QTest::newRow("question mark sorts above") << "Proč?" << "Proč?.";
        QTest::newRow("closing paren") << "chyba (x)" << "chyba (x)";
        QTest::newRow("slash sorts above") << "C:/" << "C:/.";
        QTest::newRow("diacritic") << "přepíši" << "přepíši.";
        QTest::newRow("empty") << "" << "";
    }
    void fullStopRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(defaultErrorText(text), shown);
    }

    void boxLooksAsTheDefaultErrorBox()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Trevson"));
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Queued before the call, the timer fires only once the box's modal loop runs; clicking OK
        // ends that loop and lets showDefaultError return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            QCOMPARE(box->buttons().size(), 1);
            box->button(QMessageBox::Ok)->click();
        });
        showDefaultError(QStringLiteral("Spojení selhalo"));
        QCOMPARE(caption, QStringLiteral("Trevson"));
        QCOMPARE(text, QStringLiteral("Spojení selhalo."));
        QCOMPARE(icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
