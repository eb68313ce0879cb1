/*
 * Tests the prompt functions Info and PromptB by answering their modal TMessageForm from a
 * callback given to whenModal, which receives the dialog while it is shown and closes it with
 * answer and a button name or key. Each test records what the dialog showed, such as its title,
 * button texts, Image label and Message text. It then checks the returned code and that
 * PromptFormCaption is empty once the call has returned.
 */
#include <QLabel>

#include "dialogs/dialogstate.h"
#include "dialogs/prompt.h"
#include "messagedialogdriver.h"

class TestPrompt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Kind 5 with a blank title is expected to show this application name as its caption.
        QCoreApplication::setApplicationName(QStringLiteral("Trevson"));
    }

    void infoEndsWithOne_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("OK") << "OK";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Esc") << "Esc";
    }
    // Kind 1 offers only an OK button, and every way of closing it, Esc included, returns 1.
    void infoEndsWithOne()
    {
        QFETCH(QString, press);
        QStringList buttons;
        whenModal([&](TMessageForm *dialog) {
            buttons = buttonNames(dialog);
            answer(dialog, press);
        });
        QCOMPARE(Info(QStringLiteral("Záloha"), {QStringLiteral("Hotovo")}, 1), 1);
        QCOMPARE(buttons, QStringList{"OK"});
    }

    void promptB_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("ano");
        // Enter returns the same 6 as Ano and Esc the same 7 as Ne, so Enter picks yes and Esc
        // picks no.
        QTest::newRow("Ano") << "Yes" << 6 << true;
        QTest::newRow("Enter") << "Enter" << 6 << true;
        QTest::newRow("Ne") << "No" << 7 << false;
        QTest::newRow("Esc") << "Esc" << 7 << false;
    }
    void promptB()
    {
        QFETCH(QString, press);
        QFETCH(int, result);
        QFETCH(bool, ano);
        QString caption;
        QStringList captions;
        whenModal([&](TMessageForm *dialog) {
            caption = dialog->windowTitle();
            for (const QPushButton *b : dialog->findChildren<QPushButton *>())
                captions << b->text();
            QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("Image"))->pixmap().isNull());
            answer(dialog, press);
        });
        // It starts opposite to the expected answer, so the check after the call passes only if
        // PromptB writes it.
        bool answered = !ano;
        QCOMPARE(PromptB(QStringLiteral(" Pozor "), {QStringLiteral("Archiv existuje."), QStringLiteral("Přepsat?")},
                         answered),
                 result);
        QCOMPARE(answered, ano);
        // The padded title " Pozor " is expected trimmed in the window title.
        QCOMPARE(caption, QStringLiteral("Pozor"));
        QCOMPARE(captions, (QStringList{"&Ano", "&Ne"}));
        // The caption override must not outlive the dialog it was set for.
        QVERIFY(PromptFormCaption.isEmpty());
    }

    void titleReplacesEveryKindsCaption_data()
    {
        QTest::addColumn<int>("obrazek");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("icon");
        // A padded title replaces the caption of each kind from 1 to 5, trimmed; only kind 5 has
        // no Image label.
        for (int kind = 1; kind <= 5; ++kind)
            QTest::addRow("kind %d", kind) << kind << "  Nejde \t" << "Nejde" << (kind != 5);
        QTest::newRow("blank title leaves the warning caption") << 1 << "   " << "Upozornění" << true;
        QTest::newRow("empty title leaves the error caption") << 2 << "" << "Chyba" << true;
        QTest::newRow("blank title, custom kind: application title") << 5 << " " << "Trevson" << false;
    }
    void titleReplacesEveryKindsCaption()
    {
        QFETCH(int, obrazek);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(bool, icon);
        QString shown;
        QString overrideWhileShown;
        bool hasIcon = false;
        whenModal([&](TMessageForm *dialog) {
            shown = dialog->windowTitle();
            // Read while the dialog is up: it holds the trimmed title, which is empty for a blank
            // one.
            overrideWhileShown = PromptFormCaption;
            hasIcon = dialog->findChild<QLabel *>(QStringLiteral("Image")) != nullptr;
            answer(dialog, QStringLiteral("OK"));
        });
        QCOMPARE(Info(title, {QStringLiteral("Text")}, obrazek), 1);
        QCOMPARE(shown, caption);
        QCOMPARE(hasIcon, icon);
        QCOMPARE(overrideWhileShown, title.trimmed());
        QVERIFY(PromptFormCaption.isEmpty());
    }

    void linesAreCentredIntoTheMessage_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("obrazek");
        QTest::addColumn<QString>("text");
        // The longest line is 5 wide, so each side gets half the difference: "ab" gains 1 space a
        // side to become " ab ", and the empty line gains 2 a side to become four spaces.
        QTest::newRow("three lines") << QStringList{QStringLiteral("ab"), QStringLiteral("abcde"), QString()} << 3
                                     << QStringLiteral(" ab \nabcde\n    ");
        // The Message label holds an empty text, yet the callback still runs and replaces the
        // "<unset>" marker.
        QTest::newRow("empty list still shows the dialog") << QStringList{} << 4 << QString();
    }
    void linesAreCentredIntoTheMessage()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, obrazek);
        QFETCH(QString, text);
        QString shown = QStringLiteral("<unset>");
        whenModal([&](TMessageForm *dialog) {
            shown = dialog->findChild<QLabel *>(QStringLiteral("Message"))->text();
            answer(dialog, QStringLiteral("OK"));
        });
        QCOMPARE(Info(QStringLiteral("Záloha"), lines, obrazek), 1);
        QCOMPARE(shown, text);
    }

    void kindOutsideOneToFiveShowsNothing_data()
    {
        QTest::addColumn<int>("obrazek");
        QTest::newRow("0") << 0;
        QTest::newRow("6") << 6;
        QTest::newRow("-1") << -1;
    }
    void kindOutsideOneToFiveShowsNothing()
    {
        QFETCH(int, obrazek);
        // Should a dialog appear after all, this ends it and records it.
        bool shown = false;
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<TMessageForm *>(QApplication::activeModalWidget())) {
                shown = true;
                dialog->done(0);
            }
        });
        // A zero delay fires only once an event loop runs. Stopping it afterwards keeps it from
        // firing later in another test.
        closer.start(0);
        const int result = Info(QStringLiteral("Záloha"), {QStringLiteral("Text")}, obrazek);
        closer.stop();
        QVERIFY(!shown);
        // Without a dialog, Info returns 0.
        QCOMPARE(result, 0);
        QVERIFY(PromptFormCaption.isEmpty());
    }
};

QTEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
