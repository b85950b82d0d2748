// The windows that open over the sign-in dialog under a window manager
// (openbox), start after start as the program starts: the error box of a
// picture code the server refused, and the list of remembered accounts.
// Each opens where the dialog stands on the screen, not at the screen's
// corner.

#include "signin/kvloginpage.h"

#include "core/kvcombobox.h"
#include "core/kvconfig.h"
#include "core/kvglobalconfig.h"
#include "core/kvstartpage.h"
#include "platform/nativewindowgeometry.h"

#include "modalanswer.h"
#include "testwindowmanager.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTcpServer>
#include <QTest>

namespace {

constexpr int Wait = 20000;
// The window manager takes the program for standing at the corner in some
// starts only: enough starts to meet it.
constexpr int Starts = 12;

QRect onScreen(QWidget *window)
{
    return platform::nativeWindowGeometry(window->winId());
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

class TestSignInPlacement : public QObject
{
    Q_OBJECT

private:
    TestWindowManager m_windowManager;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_windowManager.start(), qPrintable(m_windowManager.errorString()));
        // Two accounts signed in before, for the list.
        KvGlobalConfig *settings = KvGlobalConfig::instance();
        const QStringList accounts{QStringLiteral("teacher"), QStringLiteral("13800000001")};
        settings->beginWriteArray(QStringLiteral("logins"), accounts.size());
        for (int i = 0; i < accounts.size(); ++i) {
            settings->setArrayIndex(i);
            settings->setValue(QStringLiteral("userName"), accounts.at(i));
        }
        settings->endArray();
        settings->sync();
    }

    // clang-format off
    void windowsOverTheDialogOpenWhereItStands_data()
    {
        // Nothing listens at the port: the picture code is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QTest::addColumn<QString>("server");
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/").arg(port);
        // A failure that comes back before the window manager has put the dialog in place.
        QTest::newRow("failed at once") << QStringLiteral("nohttp://127.0.0.1:%1/").arg(port);
    }
    // clang-format on

    void windowsOverTheDialogOpenWhereItStands()
    {
        QFETCH(QString, server);
        KvConfig::setString(QStringLiteral("HttpUrl"), QStringLiteral("http"), server);
        QStringList misplaced;
        for (int start = 1; start <= Starts; ++start) {
            // As the program starts: its start page comes and goes first.
            {
                KvStartPage startPage;
                startPage.show();
                QCoreApplication::processEvents();
            }
            QRect box;
            QString title;
            ModalAnswer::next(
                [&](QWidget *modal) {
                    if (QTest::qWaitForWindowExposed(modal))
                        box = onScreen(modal);
                    title = modal->findChild<QLabel *>(QStringLiteral("label_Title"))->text();
                    ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
                },
                Wait);
            KvLoginPage dialog{QString()};
            dialog.show();
            QTRY_VERIFY_WITH_TIMEOUT(!box.isNull(), Wait);
            QCOMPARE(title, QStringLiteral("错误"));
            const QRect shown = onScreen(&dialog);
            if (!shown.contains(box.center()))
                misplaced << QStringLiteral("start %1: the box at %2 beside the dialog at %3")
                                 .arg(start)
                                 .arg(rectText(box), rectText(shown));

            // The list opens right under the account box.
            auto *account = dialog.findChild<KvComboBox *>(QStringLiteral("comboBox_name"));
            account->showPopup();
            QWidget *list = account->view()->window();
            QVERIFY(QTest::qWaitForWindowExposed(list));
            const QPoint under = shown.topLeft() + account->mapTo(&dialog, QPoint(-1, account->height() - 1));
            const QRect listShown = onScreen(list);
            if (listShown.topLeft() != under)
                misplaced << QStringLiteral("start %1: the list at %2, not at (%3,%4) under the account box")
                                 .arg(start)
                                 .arg(rectText(listShown))
                                 .arg(under.x())
                                 .arg(under.y());
            account->hidePopup();
        }
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestSignInPlacement)
#include "tst_signinplacement.moc"
