// The dialogs of the self-update: the countdowns of the forced and the
// optional upgrade, the notice about the installed build, the version notes
// after an upgrade, and the painted progress bar. Each dialog is saved as a
// picture in the test output.

#include "signin/downloaddialog.h"
#include "signin/finishdialog.h"
#include "signin/progressbar.h"
#include "signin/upgradeinfodialog.h"
#include "signin/upgradepromptdialog.h"
#include "signin/upgradeselectdialog.h"

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "devserver/devversionrecord.h"
#include "modalanswer.h"
#include "testsupport.h"

#include "loglines.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

namespace {

// grab() renders the widget off screen as well, so the picture does not depend on a window
// manager. A later picture of the same name replaces the earlier one; the tests compare nothing
// with these files.
void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = TestSupport::outputFolder() + QStringLiteral("/upgrade");
    QDir().mkpath(folder);
    widget->grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
}

// Looks through the whole tree below the parent, by object name and type together. A missing
// widget ends the run in qFatal(), so callers may use the result without a null check; renaming a
// widget in a form means renaming it here.
template<typename T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// The build of the notice, in JSON written with single quotes.
VersionInfo promptRecord(const char *windows)
{
    const QByteArray build = QByteArray(windows).replace('\'', '"');
    return VersionInfo::fromJson(QJsonDocument::fromJson("{\"windows\":" + build + "}"));
}

// Translates the countdown's text in one context only, as a catalogue does.
class CountdownTranslator : public QTranslator
{
public:
    // The context is the class name of the dialog under test, since that is what tr() looks up for
    // a class with its own Q_OBJECT.
    explicit CountdownTranslator(const QByteArray &context)
        : m_context(context)
    {}

    // A QTranslator that has loaded no file reports itself empty, and installTranslator() returns
    // false for an empty one. The text here comes from code, so the class has to say that it holds
    // something.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // The source text still holds its %1 at this point, as the number is filled in after the
        // lookup; the translation must therefore keep a %1 too.
        if (m_context == context && QString::fromUtf8(sourceText) == QStringLiteral("立刻升级(%1s)"))
            return QStringLiteral("Upgrade now (%1 s)");
        // A null string means "not known here": Qt then asks the next translator and in the end
        // falls back to the source text.
        return QString();
    }

private:
    QByteArray m_context;
};

} // namespace

// QtTest runs each private slot as a test, except initTestCase(), which comes once before them,
// and the slots ending in _data, which fill the table for the slot of the same name.
class TestUpgradeDialogs : public QObject
{
    Q_OBJECT

private:
    // Qt keeps only a pointer to an installed translator, so it is a member and lives as long as
    // the tests do.
    QTranslator m_translator;

private slots:
    void initTestCase()
    {
        // The notice tests count on this number: 1.2.0 lies above the minimum 1.1.0 of one record
        // and below the 1.3.0 of the other.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
        // The program's own catalogue, as the screenshots should look.
        if (m_translator.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")))
            QCoreApplication::installTranslator(&m_translator);
    }

    // Ticks are called by hand, so thirty seconds of countdown pass at once. No event loop runs in
    // between, so no timer can add a tick of its own.
    void theOptionalUpgradeCountsDownAndAccepts()
    {
        UpgradeSelectDialog dialog;
        dialog.setVersion(QStringLiteral("1.3.5"));
        QCOMPARE(child<QLabel>(&dialog, "label_version")->text(), QStringLiteral("[1.3.5] 新版本上线"));
        auto *upgrade = child<QPushButton>(&dialog, "pushButton_upgrade");
        // Before the first tick the button says 立即, after it 立刻. The two texts differ by one
        // character, and both are expected as they stand.
        QCOMPARE(upgrade->text(), QStringLiteral("立即升级(30s)"));
        dialog.show();
        saveScreenshot(&dialog, QStringLiteral("UpgradeSelectDialog"));

        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.Tick();
        QCOMPARE(upgrade->text(), QStringLiteral("立刻升级(29s)"));
        // One tick has gone before, so the loop adds 29 more: 30 - 1 - 29 = 0, and the dialog
        // accepts itself on reaching zero.
        for (int i = 1; i < 30; ++i)
            dialog.Tick();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // A late tick after the end changes nothing.
        dialog.Tick();
        QCOMPARE(upgrade->text(), QStringLiteral("立刻升级(0s)"));
        QCOMPARE(finished.count(), 1);
    }

    // The countdown's text is each dialog's own, translated in its context.
    void theCountdownSpeaksAsItsDialog()
    {
        // The translator is installed around the tick alone. Being the last one installed it is
        // asked before the program's catalogue, and it has to be removed before it goes out of
        // scope. The tick comes in as a callable because QDialog has no Tick() itself.
        const auto tickedText = [](QDialog &dialog, auto tick) {
            CountdownTranslator translator(dialog.metaObject()->className());
            QCoreApplication::installTranslator(&translator);
            tick();
            QCoreApplication::removeTranslator(&translator);
            return child<QPushButton>(&dialog, "pushButton_upgrade")->text();
        };
        UpgradeInfoDialog info;
        // One tick takes 30 to 29. Had the text been looked up under another class's context, the
        // translator would have returned nothing and the button would not show the English words.
        QCOMPARE(tickedText(info, [&info] { info.Tick(); }), QStringLiteral("Upgrade now (29 s)"));
        UpgradeSelectDialog select;
        QCOMPARE(tickedText(select, [&select] { select.Tick(); }), QStringLiteral("Upgrade now (29 s)"));
    }

    // clang-format off
    void theOptionalUpgradeCanBeDeclined_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("next time") << "pushButton_ignore";
        QTest::newRow("close") << "pushButton_close";
    }
    // clang-format on

    void theOptionalUpgradeCanBeDeclined()
    {
        QFETCH(QString, button);
        UpgradeSelectDialog dialog;
        // exec() does not return until the dialog is closed, so the click has to be arranged
        // beforehand.
        ModalAnswer::clickButton(button);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    // Covers the texts, the fixed size and both ways out of the dialog, on one object: after being
    // rejected it can be run again and accepted.
    void theForcedUpgradeShowsItsNotes()
    {
        UpgradeInfoDialog dialog;
        dialog.setVersion(QStringLiteral("2.0.10"));
        dialog.setDescription(QStringLiteral("<p>新增功能：</p><ol><li>自动升级</li><li>更清晰的视频</li></ol>"));
        QCOMPARE(child<QLabel>(&dialog, "label_version")->text(), QStringLiteral("升级版本：V2.0.10"));
        // toPlainText() drops the tags and the numbers of the ordered list, leaving one line for
        // the paragraph and one for each item. Seeing no tags here proves that the notes were read
        // as HTML.
        QCOMPARE(child<QTextBrowser>(&dialog, "textBrowser")->toPlainText(),
                 QStringLiteral("新增功能：\n自动升级\n更清晰的视频"));
        QCOMPARE(dialog.size(), QSize(428, 324));
        dialog.show();
        saveScreenshot(&dialog, QStringLiteral("UpgradeInfoDialog"));
        // A window takes on a new modality only when it is shown anew, so it is hidden before
        // exec() opens it as a modal dialog.
        dialog.hide();

        ModalAnswer::clickButton(QStringLiteral("pushButton_close"));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        ModalAnswer::clickButton(QStringLiteral("pushButton_upgrade"));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }

    void theNoticeShowsTheBuildAndItsLinks()
    {
        // The second link holds an apostrophe (\u0027), which must not end the
        // attribute, the third an ampersand, which must not start a character.
        LogLines log;
        UpgradePromptDialog dialog(
            promptRecord("{'version':['1','3','5'], 'min_version':['1','1','0'],"
                         " 'download':['http://a.example/setup.exe', 'http://b.example/it\\u0027s.exe',"
                         " 'http://c.example/get?os=linux&lang=zh'],"
                         " 'description':'<p>修复了若干问题</p>'}"));
        QCOMPARE(child<QLabel>(&dialog, "label_current_version")->text(), QStringLiteral("1.2.0"));
        QCOMPARE(child<QLabel>(&dialog, "label_min_version")->text(), QStringLiteral("1.1.0"));
        QCOMPARE(child<QLabel>(&dialog, "label_latease_version")->text(), QStringLiteral("1.3.5"));
        const QString links = child<QLabel>(&dialog, "label_links")->text();
        // Looked up with the same context and disambiguation as the dialog's, so the expected text
        // holds whether or not the catalogue was loaded.
        const QString download = QCoreApplication::translate("UpgradePromptDialog", "Download", "link");
        // Links are numbered from 1 and joined by a line break, with none after the last. The
        // apostrophe becomes %27 because the attribute itself is in single quotes; the ampersand
        // becomes &amp;.
        QCOMPARE(links,
                 QStringLiteral("<a href='http://a.example/setup.exe'>") + download + QStringLiteral("1</a><br/>")
                     + QStringLiteral("<a href='http://b.example/it%27s.exe'>") + download
                     + QStringLiteral("2</a><br/>")
                     + QStringLiteral("<a href='http://c.example/get?os=linux&amp;lang=zh'>") + download
                     + QStringLiteral("3</a>"));
        // The links are logged with the addresses as the server sent them.
        QCOMPARE(log.lines(QStringLiteral("<a href=")),
                 QStringList{QStringLiteral("<a href='http://a.example/setup.exe'>") + download
                             + QStringLiteral("1</a><br/><a href='http://b.example/it's.exe'>") + download
                             + QStringLiteral("2</a><br/><a href='http://c.example/get?os=linux&lang=zh'>") + download
                             + QStringLiteral("3</a>")});
        QCOMPARE(child<QTextBrowser>(&dialog, "textBrowser_info")->toPlainText(), QStringLiteral("修复了若干问题"));
        // The installed 1.2.0 is not below the minimum 1.1.0, so the notice may be passed over.
        QVERIFY(child<QPushButton>(&dialog, "pushButton_OK")->isEnabled());
        dialog.show();
        saveScreenshot(&dialog, QStringLiteral("UpgradePromptDialog"));
        dialog.hide();
        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }

    void aBuildBelowTheMinimumCanOnlyBeClosed()
    {
        // 1.2.0 is below the minimum 1.3.0, which disables OK. The record has no download entry
        // either, and the label of the links then stays empty instead of showing a bare
        // "Download".
        UpgradePromptDialog dialog(promptRecord("{'version':['1','3','5'],'min_version':['1','3','0']}"));
        QVERIFY(!child<QPushButton>(&dialog, "pushButton_OK")->isEnabled());
        QCOMPARE(child<QLabel>(&dialog, "label_links")->text(), QString());
        ModalAnswer::clickButton(QStringLiteral("btnMenu_Close"));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void theDownloadDialogAsItStarts()
    {
        DownloadDialog dialog(QStringLiteral("2.0.10"));
        QCOMPARE(child<QLabel>(&dialog, "label_version")->text(), QStringLiteral("升级版本：V2.0.10"));
        // Setting the bar is enough: the label follows its value, as the bare number without a
        // percent sign.
        child<ProgressBar>(&dialog, "progressBar")->setValue(37);
        QCOMPARE(child<QLabel>(&dialog, "label_percent")->text(), QStringLiteral("37"));
        // The speed is given in bytes and shown in units of 1024 with two decimals: 50000 / 1024 =
        // 48.828, shown as 48.83.
        dialog.DownloadSpeed(50000);
        QCOMPARE(child<QLabel>(&dialog, "label_speed")->text(), QStringLiteral("48.83 KB/s"));
        dialog.show();
        saveScreenshot(&dialog, QStringLiteral("DownloadDialog"));
    }

    // clang-format off
    void theVersionNotesFollowTheAccount_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("notes");
        QTest::newRow("white list") << "13900000001" << "white";
        QTest::newRow("black list") << "13900000002" << "black";
        QTest::newRow("in both: white wins") << "13900000003" << "white";
        QTest::newRow("in neither") << "13900000009" << "everybody";
    }
    // clang-format on

    void theVersionNotesFollowTheAccount()
    {
        DevServerFixture fixture;
        QVERIFY2(fixture.isRunning(), qPrintable(fixture.errorString()));
        // The address, the served record and the stored mobile must all be in place before the
        // dialog is built, because its constructor already asks for the notes.
        fixture.pointClientAt();
        DevVersionRecord record = DevVersionRecord::upToDate(QStringLiteral("1.2.0"));
        record.setGeneral({"1.2.0", "1.0.0", "<p>everybody</p>", {}});
        // The third number stands in both lists, which is what lets its row show that the white
        // list is looked at first.
        record.setWhiteList({"1.2.0", "1.0.0", "<p><b>white</b></p>", {"13900000001", "13900000003"}});
        record.setBlackList({"1.2.0", "1.0.0", "<p>black</p>", {"13900000002", "13900000003"}});
        fixture.data().setVersionDocument(record.toJson());
        QFETCH(QString, mobile);
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("mobile"), mobile);

        FinishDialog dialog;
        // The notes are asked for with the type "all", unlike the update check, which sends the
        // account.
        QCOMPARE(fixture.http().lastParams(QStringLiteral("version/pc")).value("type").toString(),
                 QStringLiteral("all"));
        // Shown as formatted text, not as tags.
        QTEST(child<QTextBrowser>(&dialog, "textBrowser")->toPlainText(), "notes");
        // One row is enough for the picture; the others would overwrite it under the same name.
        if (mobile == QLatin1String("13900000001")) {
            dialog.show();
            saveScreenshot(&dialog, QStringLiteral("FinishDialog"));
            dialog.hide();
        }
        // The detail button does two things, and both are checked: it emits the signal once and it
        // closes the dialog as accepted.
        QSignalSpy versionInfo(&dialog, &FinishDialog::ShowVersionInfo);
        ModalAnswer::clickButton(QStringLiteral("pushButton_detail"));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(versionInfo.count(), 1);
    }

    void failedNotesKeepTheFormsOwn()
    {
        DevServerFixture fixture;
        fixture.pointClientAt();
        fixture.http().injectFault(QStringLiteral("version/pc"), DevFault::appError(5, QStringLiteral("down")), -1);
        FinishDialog dialog;
        // With the request failing, the text the form was designed with stays. The blank after the
        // colon belongs to it.
        QCOMPARE(child<QTextBrowser>(&dialog, "textBrowser")->toPlainText(), QStringLiteral("新增功能： \n1.自动升级"));
        ModalAnswer::clickButton(QStringLiteral("pushButton_close"));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    // clang-format off
    void theProgressBarFill_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("fill");
        // 358 * 37 / 100 = 132.46, cut to 132 whole pixels.
        QTest::newRow("37 of 100 on 358") << 358 << 37 << 0 << 100 << 132;
        QTest::newRow("empty") << 358 << 0 << 0 << 100 << 0;
        QTest::newRow("full") << 358 << 100 << 0 << 100 << 358;
        // Minimum and maximum are equal, so there is no span to divide by; the fill is 0.
        QTest::newRow("busy bar has no range") << 358 << 0 << 0 << 0 << 0;
        QTest::newRow("inverted range") << 358 << 5 << 10 << 0 << 0;
        // QProgressBar::reset() sets the value one below the minimum, here -1, which must not give
        // a negative width.
        QTest::newRow("reset value") << 358 << -1 << 0 << 100 << 0;
        // 358 * 2000000000 is far beyond 32 bits, so the product has to be formed in a wider type
        // to come out at 358.
        QTest::newRow("huge values") << 358 << 2000000000 << 0 << 2000000000 << 358;
    }
    // clang-format on

    void theProgressBarFill()
    {
        QFETCH(int, width);
        QFETCH(int, value);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QTEST(ProgressBar::fillWidth(width, value, minimum, maximum), "fill");
    }

    void theProgressBarPaintsEveryRange()
    {
        ProgressBar bar;
        bar.resize(358, 24);
        // A range of 0 to 0 is Qt's busy bar; painting it must get by without a span.
        bar.setRange(0, 0);
        QVERIFY(!bar.grab().isNull());
        bar.setRange(0, 100);
        bar.setValue(100);
        const QImage full = bar.grab().toImage();
        bar.setValue(0);
        const QImage empty = bar.grab().toImage();
        // The foreground shows only where the bar is filled.
        QVERIFY(full.pixel(300, 12) != empty.pixel(300, 12));
    }
};

// Makes the QApplication that widgets need. The moc output is included below because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TestUpgradeDialogs)
#include "tst_upgradedialogs.moc"
