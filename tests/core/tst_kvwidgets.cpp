// The styled small widgets, the waiting mask and the toasts.

#include "core/kvanimationtip.h"
#include "core/kvcombobox.h"
#include "core/kvlogolineedit.h"
#include "core/kvmenu.h"
#include "core/kvpushbutton.h"
#include "core/kvwaitingmask.h"
#include "core/searchlineedit.h"
#include "core/tooltips.h"
#include "core/tzlabel.h"

#include "expectnothing.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the small widgets directly, with synthetic key and mouse events, real shows and a grabbed
// image, and checks what can be seen from outside: margins, signals, pixels, geometry and
// lifetime. Qt Test runs the private slots in order of declaration, and a slot ending in _data
// fills the table whose rows the slot of the same name fetches. The red picture made here serves
// the line edit tests as a logo and the button test as an icon. Widgets are built inside each
// test, but the menu's shadow flag belongs to the class, so it outlives the menu that sets it.
class CountingLogoLineEdit : public KvLogoLineEdit
{
public:
    using KvLogoLineEdit::KvLogoLineEdit;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        KvLogoLineEdit::paintEvent(event);
    }
};

// Made on demand rather than as a global, since a QPixmap needs the application object to exist.
// The single solid colour lets a test recognise the picture by one pixel.
QPixmap logo()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return pixmap;
}

} // namespace

class TestKvWidgets : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void idleLogoLineEditDoesNotRepaint_data()
    {
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("no logo") << false;
        QTest::newRow("logo") << true;
    }
    // clang-format on

    void idleLogoLineEditDoesNotRepaint()
    {
        QFETCH(bool, withLogo);
        CountingLogoLineEdit edit;
        if (withLogo)
            edit.SetLogoPixmap(logo());
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTRY_VERIFY(edit.paints > 0);
        QTest::qWait(50); // let the first paint's own follow-up settle
        // The baseline for the idle check. A widget that asked for a new paint from inside its own
        // paint would keep counting through the 300 ms wait. Two stray paints are allowed: from 3
        // to 5 passes, from 3 to 6 fails.
        const int settled = edit.paints;
        TestSupport::expectNothingFor(300);
        QVERIFY2(edit.paints - settled <= 2, qPrintable(QString::number(edit.paints - settled)));
    }

    void logoLineEditTextMargins()
    {
        QWidget window;
        KvLogoLineEdit plain(&window);
        plain.SetLogoPixmap(logo());
        // Nothing has been shown yet, so this margin must come from setting the logo itself, not
        // from a paint.
        QCOMPARE(plain.textMargins(), QMargins(49, 0, 0, 0));

        QComboBox combo(&window);
        combo.setEditable(true);
        auto *inner = new KvLogoLineEdit(&combo);
        combo.setLineEdit(inner);
        inner->SetLogoPixmap(logo());
        // Inside a combo box the same logo gets a margin 3 less than the 49 of the free-standing
        // edit.
        QCOMPARE(inner->textMargins(), QMargins(46, 0, 0, 0));

        KvLogoLineEdit bare(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Without a logo the margin of 10 is polled for, because it arrives with painting, once
        // the window is on screen.
        QTRY_COMPARE(bare.textMargins(), QMargins(10, 0, 0, 0));

        // A null logo keeps the old margin until the next paint.
        plain.SetLogoPixmap(QPixmap());
        QCOMPARE(plain.textMargins(), QMargins(49, 0, 0, 0));
        plain.update();
        QTRY_COMPARE(plain.textMargins(), QMargins(10, 0, 0, 0));
    }

    void escapeEmptiesTheSearchField()
    {
        SearchLineEdit search;
        QTest::keyClicks(&search, QStringLiteral("Li"));
        QCOMPARE(search.text(), QStringLiteral("Li"));
        QTest::keyClick(&search, Qt::Key_Escape);
        QCOMPARE(search.text(), QString());
        // A second Escape checks that the key does no harm in a field that is already empty.
        QTest::keyClick(&search, Qt::Key_Escape);
        QCOMPARE(search.text(), QString());
    }

    void anyMouseButtonClicksTheLabel()
    {
        TzLabel label;
        QSignalSpy clicked(&label, &TzLabel::clicked);
        QTest::mousePress(&label, Qt::LeftButton);
        QTest::mousePress(&label, Qt::RightButton);
        QTest::mousePress(&label, Qt::MiddleButton);
        // No release is ever sent, so the three signals must come from the presses alone.
        QCOMPARE(clicked.count(), 3);
    }

    // clang-format off
    void pushButtonIconPicture_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::newRow("enabled") << true << false << false << int(QIcon::Normal) << int(QIcon::Off);
        QTest::newRow("enabled, checked") << true << true << false << int(QIcon::Normal) << int(QIcon::On);
        QTest::newRow("disabled") << false << false << false << int(QIcon::Disabled) << int(QIcon::Off);
        QTest::newRow("disabled, checked") << false << true << false << int(QIcon::Disabled) << int(QIcon::On);
        // Hover outranks the other two flags: it gives Active and On although the button is
        // unchecked here, and even when it is disabled in the next row.
        QTest::newRow("hover") << true << false << true << int(QIcon::Active) << int(QIcon::On);
        QTest::newRow("disabled, hover") << false << false << true << int(QIcon::Active) << int(QIcon::On);
    }
    // clang-format on

    void pushButtonIconPicture()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        QFETCH(bool, hover);
        QFETCH(int, mode);
        QFETCH(int, state);
        QCOMPARE(int(KvPushButton::iconMode(enabled, hover)), mode);
        QCOMPARE(int(KvPushButton::iconState(checked, hover)), state);
    }

    void pushButtonPaintsItsIconCentredAndTheCaptionBelow()
    {
        KvPushButton button;
        button.setFixedSize(80, 80);
        button.setIconSize(QSize(20, 20));
        button.setIcon(QIcon(logo()));
        button.SetButtonText(QStringLiteral("课程"));
        QCOMPARE(button.buttonText(), QStringLiteral("课程"));
        const QImage image = button.grab().toImage();
        // Column 40 is the middle of the 80 pixel width. Row 20 must fall inside the icon and row
        // 35 outside it, which places the icon in the upper part and leaves room for the caption.
        QCOMPARE(image.pixelColor(40, 20), QColor(Qt::red));
        QVERIFY(image.pixelColor(40, 35) != QColor(Qt::red));
    }

    void menuIsStyledAndDropsTheShadowOnce()
    {
        // Holds only while no earlier code in this process has created a native menu window, so a
        // test that does so must come after this one.
        QVERIFY(!KvMenu::classShadowRemoved());
        KvMenu menu;
        QCOMPARE(menu.objectName(), QStringLiteral("kvmenu"));
        QVERIFY(menu.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(menu.styleSheet().contains(QLatin1String("#kvmenu::item:selected")));
        menu.addAction(QStringLiteral("one"));
        // Asking for the window id forces the native window into being without popping up the
        // menu, and that is enough to set the flag.
        menu.winId();
        QVERIFY(KvMenu::classShadowRemoved());
    }

    void comboBoxListHasNoFocus()
    {
        KvComboBox combo;
        auto *list = qobject_cast<QListView *>(combo.view());
        QVERIFY(list);
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
    }

    void waitingMaskCoversItsPageAndAnimatesWhileShown()
    {
        QWidget page;
        page.resize(300, 200);
        auto *mask = new KvWaitingMask(&page);
        page.show();
        mask->Show();
        QCOMPARE(mask->geometry(), page.rect());
        QVERIFY(mask->isAnimating());
        page.resize(400, 250);
        // The page is visible, so its resize event is delivered at once and the mask must have
        // followed without the event loop running.
        QCOMPARE(mask->geometry(), QRect(0, 0, 400, 250));
        mask->hide();
        QVERIFY(!mask->isAnimating());
        // Plain show() must restart the animation too, not just the mask's own Show().
        mask->show();
        QVERIFY(mask->isAnimating());
        QPointer<KvWaitingMask> gone(mask);
        mask->deleteLater();
        QTRY_VERIFY(gone.isNull());
    }

    void toolTipDeletesItselfAfterItsTime()
    {
        // The tip has no parent and is never deleted here, so the guarded pointer turns null only
        // if the tip deletes itself.
        QPointer<ToolTips> tip = new ToolTips;
        tip->SetText(QStringLiteral("已复制"));
        tip->HideIcon();
        QCOMPARE(tip->findChild<QLabel *>(QStringLiteral("label_text"))->text(), QStringLiteral("已复制"));
        QVERIFY(tip->findChild<QLabel *>(QStringLiteral("label_icon"))->isHidden());
        tip->adjustSize();
        QCOMPARE(tip->size(), QSize(105, 35));
        tip->showFor(50);
        QVERIFY(tip->isVisible());
        QTRY_VERIFY(tip.isNull());
    }

    // clang-format off
    void toastFadeOutDelay_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("delay");
        QTest::newRow("500") << 500 << 2000;
        QTest::newRow("1000") << 1000 << 2000;
        // Above 1000 the delay is the time less 1000, so 1001 gives 1 and 3000 gives 2000. Up to
        // and including 1000 it is a fixed 2000.
        QTest::newRow("1001") << 1001 << 1;
        QTest::newRow("2000") << 2000 << 1000;
        QTest::newRow("3000") << 3000 << 2000;
    }
    // clang-format on

    void toastFadeOutDelay()
    {
        QFETCH(int, ms);
        QFETCH(int, delay);
        QCOMPARE(KvAnimationTip::fadeOutDelay(ms), delay);
    }

    void toastIsCentredAndGoneAfterFadingOut()
    {
        QWidget window;
        window.setGeometry(100, 100, 600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // 1001 is the shortest case in the delay table, 1 ms before fading out, which keeps this
        // test quick.
        QPointer<KvAnimationTip> tip = KvAnimationTip::ShowTip(QStringLiteral("Network is back"), 1001, &window);
        QVERIFY(tip->isVisible());
        const QRect area = tip->frameGeometry();
        QCOMPARE(area.center().x(), window.geometry().center().x());
        // The vertical centre may be off by one pixel, while the horizontal one must match
        // exactly.
        QVERIFY(qAbs(area.center().y() - window.geometry().center().y()) <= 1);
        // Fade in and out take half a second each; then the toast is gone for good.
        QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 5000);
    }
};

QTEST_MAIN(TestKvWidgets)
#include "tst_kvwidgets.moc"
