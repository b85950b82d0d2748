// Renders every shared dialog and widget, as the user sees them (with the
// Chinese translation), into the test output folder for a person to look at:
// <build>/test-output/widgets/*.png.

#include "core/flowlayout.h"
#include "core/kvanimationtip.h"
#include "core/kvcombobox.h"
#include "core/kvconfig.h"
#include "core/kvconfirmdialog.h"
#include "core/kvdropshadowwidget.h"
#include "core/kvimagehelper.h"
#include "core/kvlogolineedit.h"
#include "core/kvmenu.h"
#include "core/kvmessagebox.h"
#include "core/kvnetworklabelimage.h"
#include "core/kvpushbutton.h"
#include "core/kvstartpage.h"
#include "core/kvtipmessagebox.h"
#include "core/kvwaitingmask.h"
#include "core/qtlogtextbrows.h"
#include "core/searchlineedit.h"
#include "core/tooltips.h"
#include "core/tzlabel.h"

#include "modalanswer.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// mkpath() also succeeds when the folder is already there, so this can run for each picture.
QString shotFolder()
{
    const QString folder = TestSupport::outputFolder() + QStringLiteral("/widgets");
    QDir().mkpath(folder);
    return folder;
}

// Saves the widget as drawn, on a grey desk so translucent edges show; fails
// the test when the picture is blank.
bool saveShot(QWidget *widget, const QString &name)
{
    // Lets pending layout and paint events run first, so the picture shows the settled widget.
    // grab() then renders the widget with its children into a pixmap, whatever may cover it on the
    // screen.
    QCoreApplication::processEvents();
    const QPixmap shot = widget->grab();
    // The desk is 32 pixels larger each way and the shot is drawn at (16, 16), which leaves a
    // border of 16 on all sides: a shot of 320 by 200 gives a picture of 352 by 232.
    QImage desk(shot.size() + QSize(32, 32), QImage::Format_RGB32);
    desk.fill(QColor(0xe4, 0xe8, 0xed));
    QPainter painter(&desk);
    painter.drawPixmap(16, 16, shot);
    // Painting has to be finished before the image is saved.
    painter.end();

    const QImage image = shot.toImage();
    // Compares every third pixel of every third row with the top left one and stops at the first
    // difference. The shot is tested, not the desk, whose grey border would make even a blank
    // widget look varied. An empty shot skips the loops and counts as blank.
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    // A blank picture is not written at all, and a picture that cannot be written fails the test
    // as well.
    return varied && desk.save(shotFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A rounded square of 24 by 24 in the middle of a 28 by 28 picture, so 2 pixels stay transparent
// on each side. The fill comes first because a new QPixmap has undefined content.
QPixmap iconPicture(const QColor &color)
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(2, 2, 24, 24), 6, 6);
    return pixmap;
}

} // namespace

class TestWidgetGallery : public QObject
{
    Q_OBJECT

private:
    // installTranslator() does not take ownership, and a translator that is destroyed is removed
    // from the application. As members both last for all the tests.
    QTranslator m_client;
    QTranslator m_qt;

    // Grabs the next modal dialog, then presses `button` in it.
    void shootModal(const QString &name, const QString &button, bool *saved)
    {
        // To be called before the dialog is run, since exec() returns only after the dialog has
        // closed and the picture has to be taken inside that call. The lambda copies the two names
        // because it runs after this function has returned; `saved` is copied as a pointer, so the
        // bool must live until then.
        ModalAnswer::next([=](QWidget *modal) {
            *saved = saveShot(modal, name);
            // Pressed last: the click ends the dialog, and with it the blocking call in the test.
            ModalAnswer::click(modal, button);
        });
    }

private slots:
    void initTestCase()
    {
        const QString programs = TestSupport::programFolder();
        // The client's own translation is required, while Qt's is installed just when it can be
        // loaded.
        QVERIFY(m_client.load(programs + QStringLiteral("/OrbelClient.qm")));
        QCoreApplication::installTranslator(&m_client);
        if (m_qt.load(programs + QStringLiteral("/qt_zh_CN.qm")))
            QCoreApplication::installTranslator(&m_qt);
        KvImageHelper::SetDefaultImagePath(QStringLiteral(":/img/logo_default.jpg"));
    }

    void messageBoxes()
    {
        bool saved = false;
        shootModal(QStringLiteral("messagebox_ok"), QStringLiteral("pushButton_OK"), &saved);
        KvMessageBox::showMessage(nullptr, QStringLiteral("错误"), QStringLiteral("网络连接失败，请检查网络后重试。"));
        QVERIFY(saved);

        // Reset, or the first dialog's success would hide a second one that was never grabbed.
        saved = false;
        shootModal(QStringLiteral("messagebox_okcancel"), QStringLiteral("pushButton_Cancel"), &saved);
        KvMessageBox::confirmMessage(nullptr, QStringLiteral("温馨提示"), QStringLiteral("确定要结束本节课吗？"));
        QVERIFY(saved);
    }

    void confirmations()
    {
        bool saved = false;
        KvConfirmDialog question(QStringLiteral("温馨提示"), QStringLiteral("确定要退出客户端吗？"));
        shootModal(QStringLiteral("confirm"), QStringLiteral("pushButton_OK"), &saved);
        question.exec();
        QVERIFY(saved);

        saved = false;
        KvConfirmDialog reconnect(QCoreApplication::translate("KvConfig", "tip"),
                                  QStringLiteral("网络重连中，请稍候..."), nullptr, true);
        shootModal(QStringLiteral("confirm_loading"), QStringLiteral("pushButton_OK"), &saved);
        reconnect.exec();
        QVERIFY(saved);
    }

    void tipBoxes()
    {
        bool saved = false;
        KvTipMessageBox running(nullptr);
        // The context and the source text together are the key into the .qm file and have to match
        // it letter for letter. A text that is not found comes back untranslated.
        running.setMessage(QCoreApplication::translate("QObject", "tip"),
                           QCoreApplication::translate("QObject", "Client is runnning!"),
                           QCoreApplication::translate("QObject", "ok"), false);
        shootModal(QStringLiteral("tip_running"), QStringLiteral("btnOk"), &saved);
        running.exec();
        QVERIFY(saved);

        saved = false;
        KvTipMessageBox update(true);
        update.updateMsg(QCoreApplication::translate("KvConfig", "tip"),
                         QCoreApplication::translate("KvConfig", "find new version, Please download !"),
                         QCoreApplication::translate("KvConfig", "ok"), QStringLiteral("https://example.org/download"),
                         true);
        shootModal(QStringLiteral("tip_update"), QStringLiteral("btnCancel"), &saved);
        update.exec();
        QVERIFY(saved);
    }

    void startPage()
    {
        // Turned three steps before it is shown, so the picture is not of the initial state.
        KvStartPage page;
        for (int i = 0; i < 3; ++i)
            page.Rotate();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(saveShot(&page, QStringLiteral("startpage")));
    }

    void toasts()
    {
        auto *tip = new ToolTips;
        tip->HideIcon();
        tip->show();
        QVERIFY(saveShot(tip, QStringLiteral("tooltips")));
        tip->close();

        QWidget window;
        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The toast is grabbed by itself, without the window it was given.
        KvAnimationTip *toast = KvAnimationTip::ShowTip(QStringLiteral("学生 张三 举手了"), 3000, &window);
        QVERIFY(saveShot(toast, QStringLiteral("animationtip")));
    }

    void smallWidgets()
    {
        QWidget panel;
        // The selector names the panel, so the white background is not passed on to the widgets
        // inside it.
        panel.setStyleSheet(QStringLiteral("QWidget#panel { background: white; }"));
        panel.setObjectName(QStringLiteral("panel"));
        panel.resize(360, 420);
        auto *layout = new QVBoxLayout(&panel);

        auto *buttons = new QHBoxLayout;
        for (const auto &entry : {qMakePair(QStringLiteral("课程"), QColor(0x39, 0x95, 0xde)),
                                  qMakePair(QStringLiteral("设置"), QColor(0x00, 0xc4, 0x7c))}) {
            auto *button = new KvPushButton(&panel);
            button->setFixedSize(80, 80);
            // The same size as the pixmap from iconPicture(), which is therefore drawn unscaled.
            button->setIconSize(QSize(28, 28));
            button->setIcon(QIcon(iconPicture(entry.second)));
            button->setFlat(true);
            button->SetButtonText(entry.first);
            buttons->addWidget(button);
        }
        // Takes up the rest of the row and keeps the two buttons at its left.
        buttons->addStretch();
        layout->addLayout(buttons);

        auto *label = new TzLabel(&panel);
        label->setText(QStringLiteral("<span style='color:#e51515'>账号或密码错误</span>"));
        layout->addWidget(label);

        auto *search = new SearchLineEdit(&panel);
        search->setPlaceholderText(QStringLiteral("搜索学生"));
        layout->addWidget(search);

        auto *combo = new KvComboBox(&panel);
        combo->addItems({QStringLiteral("13800000000"), QStringLiteral("13900000000")});
        combo->setFixedHeight(40);
        layout->addWidget(combo);

        auto *account = new KvComboBox(&panel);
        account->setEditable(true);
        account->setFixedHeight(44);
        auto *accountEdit = new KvLogoLineEdit(account);
        // Replaces the plain editor made by setEditable(true). The combo box takes ownership of
        // the new one.
        account->setLineEdit(accountEdit);
        accountEdit->SetLogoPixmap(QPixmap(QStringLiteral(":/img/login/user-icon.png")));
        accountEdit->setPlaceholderText(QStringLiteral("手机号"));
        layout->addWidget(account);

        auto *password = new KvLogoLineEdit(&panel);
        password->setFixedHeight(44);
        password->setEchoMode(QLineEdit::Password);
        password->setText(QStringLiteral("secret"));
        password->SetLogoPixmap(iconPicture(QColor(0x99, 0x99, 0x99)).scaled(16, 16));
        layout->addWidget(password);

        auto *avatar = new KvNetworkLabelImage(&panel);
        avatar->setFixedSize(107, 107);
        // A resource inside the program, so the picture needs no network.
        avatar->SetImageUrl(QUrl(QStringLiteral("qrc:/img/logo_default.jpg")));
        layout->addWidget(avatar);
        layout->addStretch();

        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Gives the field the look it has while the user types in it.
        password->setFocus();
        QVERIFY(saveShot(&panel, QStringLiteral("smallwidgets")));
    }

    void menus()
    {
        for (const bool device : {false, true}) {
            KvMenu menu;
            // Set before the style sheet is loaded: Qt does not restyle a widget when a dynamic
            // property changes later, so a selector on it could miss the new value.
            menu.setProperty("deviceMenu", device);
            KvConfig::loadQss(&menu, QStringLiteral(":/qss/KvMenu.qss"));
            menu.addAction(QStringLiteral("允许发言"));
            menu.addAction(QStringLiteral("禁止聊天"));
            menu.addSeparator();
            menu.addAction(QStringLiteral("移出课堂"))->setEnabled(false);
            auto *check = new QCheckBox(QStringLiteral("镜像画面"));
            check->setChecked(true);
            auto *action = new QWidgetAction(&menu);
            // The action takes ownership of the check box, which was made without a parent.
            action->setDefaultWidget(check);
            menu.addAction(action);
            // popup() returns at once, unlike exec(), so the test can go on and grab the open
            // menu.
            menu.popup(QPoint(200, 200));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            // Highlights the first entry as if the mouse were over it.
            menu.setActiveAction(menu.actions().first());
            QVERIFY(saveShot(&menu, device ? QStringLiteral("menu_device") : QStringLiteral("menu")));
            menu.hide();
        }
    }

    void flowLayoutAndWaitingMask()
    {
        QWidget page;
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("#page { background: white; } QLabel { background: #dbe9f7; }"));
        page.resize(420, 260);
        auto *flow = new FlowLayout(&page, -1, -1, -1);
        flow->setSpacing(8);
        for (int i = 1; i <= 9; ++i) {
            auto *tile = new QLabel(QStringLiteral("学生 %1").arg(i), &page);
            tile->setAlignment(Qt::AlignCenter);
            // The widths run 105, 120, 90 and repeat, 945 in all. A page 420 wide cannot hold that
            // in fewer than three rows, so the picture shows how uneven tiles are wrapped.
            tile->setFixedSize(90 + (i % 3) * 15, 60);
            flow->addWidget(tile);
        }
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(saveShot(&page, QStringLiteral("flowlayout")));

        auto *mask = new KvWaitingMask(&page);
        mask->Show();
        // The page is grabbed, not the mask, so the tiles are seen together with what covers them.
        QVERIFY(saveShot(&page, QStringLiteral("waitingmask")));
    }

    void dropShadowDialog()
    {
        KvDropShadowWidget dialog;
        dialog.resize(320, 200);
        auto *layout = new QVBoxLayout(&dialog);
        // Keeps the label away from the edges, where the shadow is drawn.
        layout->setContentsMargins(30, 30, 30, 30);
        layout->addWidget(new QLabel(QStringLiteral("阴影对话框"), &dialog), 0, Qt::AlignCenter);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(saveShot(&dialog, QStringLiteral("dropshadow")));
    }

    void logViewer()
    {
        QtLogTextBrows *viewer = QtLogTextBrows::showLogWindow();
        viewer->resize(500, 350);
        // Logged after the viewer has opened, so that it receives them. The wait looks for the
        // second line, so the first one is expected to be there as well.
        qDebug("[KvBasicFrame] --GoToCourseList--");
        qWarning("[TzHttpFnc] request timed out, posting again");
        QTRY_VERIFY(viewer->findChild<QTextBrowser *>()->toPlainText().contains(QLatin1String("timed out")));
        QVERIFY(saveShot(viewer, QStringLiteral("logviewer")));
        viewer->close();
    }
};

QTEST_MAIN(TestWidgetGallery)
#include "tst_widgetgallery.moc"
