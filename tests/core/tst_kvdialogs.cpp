// The frame, message boxes, confirmations, tip box and start page: what
// they return, which buttons they offer, and the keys and drags they take.

#include "core/kvconfirmdialog.h"
#include "core/kvmessagebox.h"
#include "core/kvstartpage.h"
#include "core/kvtipmessagebox.h"

#include "modalanswer.h"
#include "testsupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {

// The handlers below are plain function pointers and cannot capture a test's locals, so they
// collect into lists of file scope. A test clears its list before the calls it checks, because
// lines from an earlier test or data row stay in it.
QStringList g_warnings;
QStringList g_debugLines;

// Keeps debug lines only. The previous handler is not called, so other messages are swallowed
// while this one is installed, and the window around it should stay short.
void captureDebugLines(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg)
        g_debugLines.append(text);
}

// Keeps warnings only, for the tests that check what is logged and when. Messages of other types
// are dropped, not passed on.
void captureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The platform's own remarks are not the program's: the offscreen
    // plugin's, and the X server's late errors about a box already gone.
    const bool platform = QLatin1String(context.category ? context.category : "").startsWith(QLatin1String("qt.qpa"));
    // The prefix is tested apart from the category, so a platform remark logged under some other
    // category is still left out of the list.
    if (type == QtWarningMsg && !platform && !text.startsWith(QLatin1String("This plugin does not support")))
        g_warnings.append(text);
}

// The message box's button row read left to right: "|" for a stretch,
// "OK" and "Cancel" for the buttons.
QString buttonRow(QWidget *box)
{
    // The search goes through all descendants, and the first horizontal layout without an object
    // name is taken as the button row. A second unnamed layout placed before it would be read
    // instead.
    for (QHBoxLayout *row : box->findChildren<QHBoxLayout *>()) {
        if (!row->objectName().isEmpty())
            continue; // a layout of the form, not the button row
        QStringList parts;
        for (int i = 0; i < row->count(); ++i) {
            QWidget *widget = row->itemAt(i)->widget();
            // A layout item without a widget counts as a stretch. So stretch, OK, stretch, Cancel,
            // stretch reads "| OK | Cancel |". A widget with any other name adds nothing to the
            // text.
            if (!widget)
                parts << QStringLiteral("|");
            else if (widget->objectName() == QLatin1String("pushButton_OK"))
                parts << QStringLiteral("OK");
            else if (widget->objectName() == QLatin1String("pushButton_Cancel"))
                parts << QStringLiteral("Cancel");
        }
        // A row that exists but holds nothing gives an empty string, which is what the "no
        // buttons" case expects. The text after the loop keeps that apart from a box with no such
        // row.
        return parts.join(QLatin1Char(' '));
    }
    return QStringLiteral("(no row)");
}

// Stands in for the desktop's own opener. QDesktopServices calls its handler by the slot's name,
// so openUrl has to stay a slot of a Q_OBJECT class with this exact name and a QUrl parameter.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void openUrl(const QUrl &url) { opened.append(url); }
};

// A mouse event as the window system would deliver it at `local` of `widget`.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local, const QPoint &global)
{
    // buttons() gives the state after the event, so on release the left button is no longer among
    // those held.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    // sendEvent delivers at once and straight to this widget, with no search for what lies under
    // the pointer, so a test can read the effect on the next line.
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each private slot is a test, and a slot ending in _data fills the rows for the test of the same
// name. exec() blocks until the box is answered, so the answer is handed to ModalAnswer first. The
// callback copies what it sees into locals, and the test compares them once exec() has returned.
class TestKvDialogs : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void messageBoxButtonsAndResults_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("result");

        const int ok = QMessageBox::Ok;
        const int cancel = QMessageBox::Cancel;
        QTest::newRow("ok, pressed") << ok << "pushButton_OK" << "| OK" << ok;
        // The title row's close button gives Cancel even where the box offers OK alone, so a
        // caller can get an answer that was not among the buttons it asked for.
        QTest::newRow("ok, closed") << ok << "btnMenu_Close" << "| OK" << cancel;
        QTest::newRow("ok+cancel, ok") << (ok | cancel) << "pushButton_OK" << "| OK | Cancel |" << ok;
        QTest::newRow("ok+cancel, cancel") << (ok | cancel) << "pushButton_Cancel" << "| OK | Cancel |" << cancel;
        QTest::newRow("cancel alone") << cancel << "pushButton_Cancel" << "| Cancel |" << cancel;
        // With no buttons the layout is still there but empty, hence an empty row and not "(no
        // row)". The close button is then the way out, and it gives Cancel.
        QTest::newRow("no buttons, closed") << 0 << "btnMenu_Close" << "" << cancel;
    }
    // clang-format on

    void messageBoxButtonsAndResults()
    {
        QFETCH(int, buttons);
        QFETCH(QString, click);
        QFETCH(QString, row);
        QFETCH(int, result);

        using Box = int (*)(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons);
        // The three functions must act alike for the same buttons, so every data row runs through
        // all of them. A lambda without captures converts to the plain function pointer that the
        // list holds.
        const QList<QPair<const char *, Box>> functions = {
            {"execMessage", &KvMessageBox::execMessage},
            {"confirmMessage", &KvMessageBox::confirmMessage},
            {"showMessage",
             [](QWidget *p, const QString &t, const QString &x, QMessageBox::StandardButtons b) {
                 return KvMessageBox::showMessage(p, t, x, b);
             }},
        };
        for (const auto &function : functions) {
            QString seenRow;
            // The callback is set anew on every pass, before the call that blocks, because each
            // pass opens a box of its own.
            ModalAnswer::next([&](QWidget *box) {
                seenRow = buttonRow(box);
                // QVERIFY returns from the lambda only. A failed click is recorded as a failure,
                // but the test function itself goes on after the box ends.
                QVERIFY(ModalAnswer::click(box, click));
            });
            const int answer = function.second(nullptr, QStringLiteral("title"), QStringLiteral("text"),
                                               QMessageBox::StandardButtons(buttons));
            QCOMPARE(seenRow, row);
            // The three functions share one data row, so the failure message has to name the one
            // that gave the wrong answer.
            QVERIFY2(answer == result, function.first);
        }
    }

    void messageBoxShowsTitleTextAndOwnOkCaption()
    {
        QString title, caption;
        // The texts are copied while the box is open, since the static call hands back only a
        // number and no box to look at afterwards.
        ModalAnswer::next([&](QWidget *box) {
            title = box->findChild<QLabel *>(QStringLiteral("label_Title"))->text();
            caption = box->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->text();
            ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
        });
        // This call has to come before the two comparisons below: title and caption are empty
        // until the box has been shown and answered.
        QCOMPARE(KvMessageBox::execMessageOkText(nullptr, QStringLiteral("错误"), QStringLiteral("x"),
                                                 QStringLiteral("重试")),
                 int(QMessageBox::Ok));
        QCOMPARE(title, QStringLiteral("错误"));
        QCOMPARE(caption, QStringLiteral("重试"));
    }

    // Long messages (a refused connection, a missing file, a short transfer
    // during an update, with their long addresses) are shown whole, wrapped.
    // clang-format off
    void longMessagesAreShownWhole_data()
    {
        QTest::addColumn<QString>("text");
        // The address has no spaces, so wrapping at spaces alone could not break it. It makes the
        // rows a test of long unbroken words as well as of long texts.
        const QString url = QStringLiteral("http://127.0.0.1:18080/download/data/1_1_0/plugins/platforms/libqxcb-orbel-client.so");
        QTest::newRow("refused") << QStringLiteral("无法下载 %1：服务器拒绝连接").arg(url);
        QTest::newRow("missing") << QStringLiteral("无法下载 %1：服务器返回 404 Not Found。").arg(url);
        QTest::newRow("short transfer") << QStringLiteral("无法下载 %1：传输在 1024 / 4096 字节处中断。").arg(url);
        QTest::newRow("english words") << QStringLiteral("Cannot download %1: the transfer ended after 1024 of 4096 bytes, "
                                                         "the connection was closed by the remote host").arg(url);
    }
    // clang-format on

    void longMessagesAreShownWhole()
    {
        QFETCH(QString, text);
        QString shown;
        bool fits = false;
        QString problem;
        ModalAnswer::next([&](QWidget *box) {
            QLabel *label = nullptr;
            for (QLabel *candidate : box->findChildren<QLabel *>()) {
                // The label is found by a piece of its text, because the rest may carry added
                // break characters and need not equal the message. Each data row contains one of
                // these two pieces.
                if (candidate->text().contains(QStringLiteral("无法下载"))
                    || candidate->text().contains(QStringLiteral("Cannot")))
                    label = candidate;
            }
            // Without a matching label, shown stays empty and the comparison after the call fails,
            // so a missing message cannot pass unnoticed.
            if (label) {
                // Zero-width spaces give the label places to break a long address and cannot be
                // seen. They are taken out so that the comparison is with the message as it was
                // passed in.
                shown = label->text().remove(QChar(0x200B));
                const QRect area = label->contentsRect();
                int widest = 0;
                // Splitting at white space and at zero-width spaces leaves the pieces that
                // wrapping by words keeps together. The widest must fit on one line, or its end
                // would be cut off.
                for (const QString &word : label->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+"))))
                    widest = qMax(widest, label->fontMetrics().horizontalAdvance(word));
                const QRect inBox(label->mapTo(box, QPoint(0, 0)), label->size());
                // Three things must hold: the wrapped text needs no more height than the label
                // has, no piece is wider than its contents, and the label lies inside the box. A
                // label could pass the first two and still be cut by the box's edge.
                fits = label->heightForWidth(label->width()) <= label->height() && widest <= area.width()
                    && box->rect().contains(inBox);
                // Built whether or not the text fits, while the label still exists, and printed
                // only if the check after the call fails.
                problem = QStringLiteral("label %1x%2 needs height %3, widest word %4")
                              .arg(label->width())
                              .arg(label->height())
                              .arg(label->heightForWidth(label->width()))
                              .arg(widest);
                // The picture is for a person to look at. Whether it could be saved does not
                // affect the result.
                const QString folder = TestSupport::outputFolder() + QStringLiteral("/dialogs");
                QDir().mkpath(folder);
                // Spaces in the row's name become hyphens, so "short transfer" is saved as
                // long-message-short-transfer.png.
                box->grab().save(folder
                                 + QStringLiteral("/long-message-%1.png")
                                       .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
            }
            // Stands outside the if, so the box is answered even when no label was found.
            // Otherwise exec() would go on waiting.
            ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
        });
        KvMessageBox::execMessage(nullptr, QStringLiteral("错误"), text);
        QCOMPARE(shown, text);
        QVERIFY2(fits, qPrintable(problem));
    }

    // Text from the server is shown as it came: markup stays text, and no
    // link in it opens anything, wherever the box is clicked.
    // clang-format off
    void serverTextIsShownAsPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a link to a local file") << "登录失败 <a href=\"file:///etc/hostname\">查看详情</a>";
        QTest::newRow("a link to a web page") << "登录失败 <a href=\"https://example.org/\">查看详情</a>";
        QTest::newRow("markup") << "<b>登录失败</b><br/>请重试";
    }
    // clang-format on

    void serverTextIsShownAsPlainText()
    {
        QFETCH(QString, text);
        UrlCatcher catcher;
        // Registering the catcher for these schemes records an attempt to open a link and keeps a
        // real browser or file viewer from starting during the test.
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "openUrl");
        // A failing check returns from the test early, so the handlers are removed by a guard. It
        // is declared after the catcher and therefore runs before the catcher is destroyed,
        // leaving no handler that points to a dead object.
        const auto unset = qScopeGuard([] {
            for (const char *scheme : {"http", "https", "file"})
                QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        });

        bool found = false;
        Qt::TextFormat format = Qt::AutoText;
        ModalAnswer::next([&](QWidget *box) {
            for (QLabel *label : box->findChildren<QLabel *>()) {
                // The label must hold the raw string, tags included. A text that was escaped or
                // stripped on the way would not match.
                if (label->text() != text)
                    continue;
                found = true;
                format = label->textFormat();
                // Along the line of text, where the link would be.
                for (int x = 1; x < label->width(); x += 3)
                    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, label->height() / 2));
            }
            ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
        });
        KvMessageBox::showMessage(nullptr, QStringLiteral("错误"), text, QMessageBox::Ok);
        // Without this check a label that was never found, and so never clicked, would make the
        // empty list below look like a success.
        QVERIFY(found);
        QCOMPARE(catcher.opened, QList<QUrl>());
        // The variable starts as AutoText, under which QLabel would take these strings for rich
        // text. Only a label explicitly set to plain text passes.
        QCOMPARE(format, Qt::PlainText);
    }

    // A message that fits on a line keeps the frame's size and is not wrapped.
    void aShortMessageKeepsTheFrameSize()
    {
        QSize boxSize;
        // Starts with the failing value, so the test also fails if no label carries the message.
        bool wrapped = true;
        ModalAnswer::next([&](QWidget *box) {
            boxSize = box->size();
            for (QLabel *label : box->findChildren<QLabel *>()) {
                if (label->text() == QStringLiteral("网络异常"))
                    wrapped = label->wordWrap();
            }
            ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
        });
        KvMessageBox::execMessage(nullptr, QStringLiteral("错误"), QStringLiteral("网络异常"));
        // The exact size is the point here: growing for long messages must leave a short one at
        // 296 by 144.
        QCOMPARE(boxSize, QSize(296, 144));
        QVERIFY(!wrapped);
    }

    // A confirmation widens to its text instead of wrapping it.
    void aConfirmationWidensToItsText()
    {
        const QString text = QStringLiteral("确定要结束本节课并退出课堂吗？结束后学生将不能再提交答题卡。");
        KvConfirmDialog dialog(QStringLiteral("tip"), text);
        // Shown without exec(), since only the layout matters and no answer is needed. The wait
        // lets the window take its real size before the label is measured.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("content_label"));
        // The advance is the width of the whole text on a single line, so a label at least this
        // wide needs no second line.
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(text),
                 qPrintable(QStringLiteral("label %1 px for a text of %2 px")
                                .arg(label->width())
                                .arg(label->fontMetrics().horizontalAdvance(text))));
        // 296 is the width of the short message box in the test above. A wider dialog shows that
        // the window grew, and not merely the label inside it.
        QVERIFY(dialog.width() > 296);
        QVERIFY(!label->wordWrap());
    }

    void onlyShowMessageLogsAndItLogsBeforeShowing()
    {
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        g_warnings.clear();
        // Neither 0 nor 1, so a callback that never ran can be told from a box shown before
        // anything was logged.
        int warningsWhenShown = -1;
        ModalAnswer::next([&](QWidget *box) {
            warningsWhenShown = g_warnings.size();
            ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
        });
        KvMessageBox::showMessageBox(nullptr, QStringLiteral("错误"), QStringLiteral("no network"));
        // The count was taken while the box was open. One warning at that moment means the line
        // was written before the box began to wait for its answer.
        QCOMPARE(warningsWhenShown, 1);
        QCOMPARE(g_warnings.value(0), QStringLiteral("错误 message: no network"));

        g_warnings.clear();
        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"));
        KvMessageBox::execMessage(nullptr, QStringLiteral("t"), QStringLiteral("x"));
        // The handler is put back before the check below, because a failing QVERIFY2 returns from
        // the test at once.
        qInstallMessageHandler(previous);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    }

    // Enter presses the default button: in the message box the title row's
    // close button, the first button to get the focus; in the tip box, whose
    // close button is no default, OK.
    void enterPressesTheDefaultButton()
    {
        ModalAnswer::pressKey(Qt::Key_Return);
        QCOMPARE(KvMessageBox::execMessage(nullptr, QStringLiteral("t"), QStringLiteral("x")),
                 int(QMessageBox::Cancel));

        KvTipMessageBox tip(nullptr);
        tip.setMessage(QStringLiteral("tip"), QStringLiteral("Client is runnning!"), QStringLiteral("ok"), true);
        ModalAnswer::pressKey(Qt::Key_Return);
        // The tip box answers with QDialog codes, while the message box above answers with
        // QMessageBox buttons, so the two results are compared with different enums.
        QCOMPARE(tip.exec(), int(QDialog::Accepted));
    }

    // No key answers a confirmation, neither sent to the dialog itself nor
    // where a person's key goes (the focused child of the active window):
    // a button with the focus would take Enter and Space itself.
    // clang-format off
    void noKeyClosesAConfirmation_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toTheWindow");
        // Seven keys for each of the two forms make fourteen rows. The last four of each seven go
        // to the window, the first three to the dialog itself.
        for (const bool loading : {false, true}) {
            const char *form = loading ? "loading" : "plain";
            QTest::addRow("%s, Escape", form) << loading << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
            QTest::addRow("%s, Alt+F4", form) << loading << int(Qt::Key_F4) << int(Qt::AltModifier) << false;
            QTest::addRow("%s, Enter", form) << loading << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
            QTest::addRow("%s, Enter to the window", form)
                << loading << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
            QTest::addRow("%s, keypad Enter to the window", form)
                << loading << int(Qt::Key_Enter) << int(Qt::NoModifier) << true;
            QTest::addRow("%s, Space to the window", form)
                << loading << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
            QTest::addRow("%s, Escape to the window", form)
                << loading << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        }
    }
    // clang-format on

    void noKeyClosesAConfirmation()
    {
        QFETCH(bool, loading);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toTheWindow);

        // The fourth argument selects the loading form. The dialog is held by pointer because the
        // two forms take different constructor arguments and a widget can be neither copied nor
        // moved.
        std::unique_ptr<KvConfirmDialog> dialog = loading
            ? std::make_unique<KvConfirmDialog>(QStringLiteral("tip"), QStringLiteral("wait"), nullptr, true)
            : std::make_unique<KvConfirmDialog>(QStringLiteral("tip"), QStringLiteral("sure?"));
        bool openAfterKey = false;
        QString focused;
        ModalAnswer::next([&](QWidget *modal) {
            if (toTheWindow) {
                // A key sent to the window is passed on to the widget with the focus, so the
                // window must be active first. Otherwise the key might reach nothing and the row
                // would pass without testing anything.
                QVERIFY(QTest::qWaitForWindowActive(modal));
                // Noted before the key is sent, so that a failure can name the button that took
                // it.
                if (QWidget *focus = QApplication::focusWidget())
                    focused = focus->objectName();
                QTest::keyClick(modal->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            } else {
                // Goes to the dialog's own key handling, past whatever child has the focus, which
                // is where QDialog would by default treat Escape as a rejection.
                QTest::keyClick(modal, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            }
            openAfterKey = modal->isVisible();
            // Ends exec(), which the key must not have done. Both forms have this button, so one
            // callback serves all rows.
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        });
        const int result = dialog->exec();
        QVERIFY2(openAfterKey, qPrintable(QStringLiteral("answered by the key, the focus on %1").arg(focused)));
        QCOMPARE(result, int(QDialog::Accepted));
    }

    // A box that opened by itself (showNotice) takes no key typed into the
    // window that had the keyboard, whichever of its buttons would get the
    // focus: only a click answers it. A box the teacher asked for keeps its
    // keys.
    // clang-format off
    void noKeyAnswersABoxThatOpenedByItself_data()
    {
        QTest::addColumn<bool>("byItself");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answered");
        QTest::newRow("by itself, Enter")        << true  << int(Qt::Key_Return) << false;
        QTest::newRow("by itself, keypad Enter") << true  << int(Qt::Key_Enter)  << false;
        QTest::newRow("by itself, Space")        << true  << int(Qt::Key_Space)  << false;
        QTest::newRow("by itself, Escape")       << true  << int(Qt::Key_Escape) << false;
        QTest::newRow("asked for, Enter")        << false << int(Qt::Key_Return) << true;
        QTest::newRow("asked for, Escape")       << false << int(Qt::Key_Escape) << true;
    }
    // clang-format on

    void noKeyAnswersABoxThatOpenedByItself()
    {
        QFETCH(bool, byItself);
        QFETCH(int, key);
        QFETCH(bool, answered);
        bool openAfterKey = false;
        ModalAnswer::next([&](QWidget *box) {
            // The key has to travel the way a typed one does, through the active window to its
            // focused child. Sending it to the box directly would miss a button that takes Enter
            // or Space.
            QVERIFY(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box->windowHandle(), Qt::Key(key));
            openAfterKey = box->isVisible();
            // In the "asked for" rows the key has already closed the box, so there is nothing left
            // to click. In the others this click is the only answer.
            if (openAfterKey)
                ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
        });
        const QString title = QStringLiteral("Tip");
        const QString text = QStringLiteral("Exit shared");
        const int result = byItself
            ? KvMessageBox::showNotice(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel)
            : KvMessageBox::showMessage(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel);
        // Exactly one of the two must be true. For "by itself, Enter" the box is open and answered
        // is false, so it passes. For "asked for, Enter" a box still open would fail with the
        // first message.
        QVERIFY2(openAfterKey != answered, answered ? "the key did not answer the box" : "the key answered the box");
        // OK can come only from the click here. For a box that was asked for, the rows check that
        // the key closes it and leave open which answer it gives.
        if (!answered)
            QCOMPARE(result, int(QMessageBox::Ok));
    }

    void plainConfirmationAsksOkOrCancel()
    {
        KvConfirmDialog dialog(QStringLiteral("tip"), QStringLiteral("sure?"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("content_label"))->text(), QStringLiteral("sure?"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_Title"))->text(), QStringLiteral("tip"));
        // The same dialog is run twice, so this also checks that it can be opened again after an
        // answer. Cancel and the close button give the same result.
        ModalAnswer::clickButton(QStringLiteral("pushButton_Cancel"));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        ModalAnswer::clickButton(QStringLiteral("btnMenu_Close"));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void loadingConfirmationHasOneButtonAndNoClose()
    {
        KvConfirmDialog dialog(QStringLiteral("tip"), QStringLiteral("Network reconnection, please wait."), nullptr,
                               true);
        // Each flag starts at the value that fails its check, so a callback that never ran cannot
        // pass for a correct box.
        bool closeVisible = true, cancelExists = true, animating = false;
        QString caption;
        ModalAnswer::next([&](QWidget *modal) {
            closeVisible = modal->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->isVisible();
            // The two buttons are left out in different ways: the close button exists but is
            // hidden, while Cancel is not there at all. Code that looks up Cancel in this form
            // gets null.
            cancelExists = modal->findChild<QPushButton *>(QStringLiteral("pushButton_Cancel")) != nullptr;
            caption = modal->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->text();
            const QLabel *animation = modal->findChild<QLabel *>(QStringLiteral("label_loading"));
            // A running state alone is not enough, since a movie of one frame would show no
            // motion.
            animating = animation && animation->movie() && animation->movie()->state() == QMovie::Running
                && animation->movie()->frameCount() > 1;
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        });
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(!closeVisible);
        QVERIFY(!cancelExists);
        QVERIFY(animating);
        QCOMPARE(caption, QStringLiteral("back to login"));
    }

    // clang-format off
    void tipBoxButtonsAndEscape_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << "btnOk" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "btnCancel" << int(QDialog::Rejected);
        QTest::newRow("close") << "pushButtonClose" << int(QDialog::Rejected);
    }
    // clang-format on

    void tipBoxButtonsAndEscape()
    {
        QFETCH(QString, button);
        QFETCH(int, result);

        KvTipMessageBox box;
        box.setMessage(QStringLiteral("tip"), QStringLiteral("Client is runnning!"), QStringLiteral("ok"), true);
        bool openAfterEscape = false;
        ModalAnswer::next([&](QWidget *modal) {
            // Escape is tried before the click in every row. QDialog would normally reject on it,
            // so the box staying open shows that the key is being held back.
            QTest::keyClick(modal, Qt::Key_Escape);
            openAfterEscape = modal->isVisible();
            QVERIFY(ModalAnswer::click(modal, button));
        });
        QCOMPARE(box.exec(), result);
        QVERIFY(openAfterEscape);
    }

    void tipBoxEndsOnACloseRequest()
    {
        // What a window manager's close button (or another process) sends.
        KvTipMessageBox box(nullptr);
        // The close request must end exec() by itself, as no button is clicked. A box that ignored
        // it would leave the test waiting.
        ModalAnswer::next([](QWidget *modal) { modal->close(); });
        QCOMPARE(box.exec(), int(QDialog::Rejected));
    }

    void tipBoxTexts()
    {
        // Neither box is given a message, so these are the texts and flags that a caller gets
        // straight from each constructor.
        KvTipMessageBox standard(nullptr);
        QCOMPARE(standard.findChild<QLabel *>(QStringLiteral("labelTitle"))->text(), QStringLiteral("tip"));
        QCOMPARE(standard.findChild<QPushButton *>(QStringLiteral("btnOk"))->text(), QStringLiteral("restart now"));
        QCOMPARE(standard.size(), QSize(352, 212));
        QVERIFY(standard.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // Passing true in place of a parent gives a box that does not stay above other windows and
        // whose message label still reads "TextLabel" until a text is set.
        KvTipMessageBox kept(true);
        QCOMPARE(kept.findChild<QLabel *>(QStringLiteral("labelMsg"))->text(), QStringLiteral("TextLabel"));
        QVERIFY(!kept.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(kept.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    // clang-format off
    void tipBoxLinkIsQuotedAndOnlyWebPagesOpen_data()
    {
        QTest::addColumn<bool>("showCancel");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opens");
        QTest::newRow("plain") << false << "https://example.org/get"
                               << "href = \"https://example.org/get\"" << true;
        QTest::newRow("with cancel") << true << "http://example.org/a b"
                                     << "href = \"http://example.org/a b\"" << true;
        // Each quote becomes &quot;, so it cannot end the href attribute. What follows stays part
        // of the address and does not become an attribute of its own.
        QTest::newRow("quote in url") << false << "http://example.org/\" onclick=\"x"
                                      << "href = \"http://example.org/&quot; onclick=&quot;x\"" << true;
        // The link is still shown with its address, but activating it opens nothing. The refusal
        // comes when the link is followed, not when the text is built.
        QTest::newRow("local file") << false << "file:///etc/passwd" << "href = \"file:///etc/passwd\"" << false;
        QTest::newRow("script") << false << "javascript:alert(1)" << "href = \"javascript:alert(1)\"" << false;
    }
    // clang-format on

    void tipBoxLinkIsQuotedAndOnlyWebPagesOpen()
    {
        QFETCH(bool, showCancel);
        QFETCH(QString, url);
        QFETCH(QString, href);
        QFETCH(bool, opens);

        UrlCatcher catcher;
        // The unwanted schemes are registered too, so that an attempt to open one is counted
        // instead of passing unseen.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "openUrl");

        KvTipMessageBox box(true);
        g_debugLines.clear();
        // Installed around updateMsg alone, so debug lines from showing the box cannot get into
        // the exact comparison below.
        const QtMessageHandler previous = qInstallMessageHandler(captureDebugLines);
        box.updateMsg(QStringLiteral("tip"), QStringLiteral("find new version, Please download !"),
                      QStringLiteral("ok"), url, showCancel);
        qInstallMessageHandler(previous);
        // isVisible() is false for a child while its window is hidden, so the box must be shown
        // before the link and the Cancel button are checked.
        box.show();
        auto *link = box.findChild<QLabel *>(QStringLiteral("labelUrl"));
        QVERIFY(link->isVisible());
        QVERIFY2(link->text().contains(href), qPrintable(link->text()));
        // The address, then the link as the label shows it.
        QCOMPARE(g_debugLines, (QStringList{QStringLiteral("updateMsg url: ") + url, link->text()}));
        QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("btnCancel"))->isVisible(), showCancel);

        // Raises the signal that a click on the link would raise, without having to find where the
        // link is drawn.
        emit link->linkActivated(url);
        QCOMPARE(catcher.opened.size(), opens ? 1 : 0);
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // clang-format off
    void tipBoxDragsByItsTitleOnly_data()
    {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<bool>("moves");
        QTest::newRow("title row") << "widgetTitle" << true;
        QTest::newRow("title text") << "labelTitle" << false;
        QTest::newRow("message") << "labelMsg" << false;
    }
    // clang-format on

    void tipBoxDragsByItsTitleOnly()
    {
        QFETCH(QString, pressOn);
        QFETCH(bool, moves);

        KvTipMessageBox box(true);
        // A fixed start makes the end exact: a drag by (30, 20) must finish at (130, 120).
        box.move(100, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *target = box.findChild<QWidget *>(pressOn);
        QVERIFY(target);
        const QPoint local(5, 5);
        // Mapped once, before the drag. The box moves under the pointer, so mapping again later
        // would give another point. The next events add the offset to this one.
        const QPoint global = target->mapToGlobal(local);
        sendMouse(target, QEvent::MouseButtonPress, local, global);
        sendMouse(target, QEvent::MouseMove, local + QPoint(30, 20), global + QPoint(30, 20));
        sendMouse(target, QEvent::MouseButtonRelease, local + QPoint(30, 20), global + QPoint(30, 20));
        QCOMPARE(box.pos(), moves ? QPoint(130, 120) : QPoint(100, 100));
    }

    void startPageSpinsTwelveStepsATurn()
    {
        KvStartPage page;
        QCOMPARE(page.size(), QSize(600, 418));
        QVERIFY(page.windowFlags().testFlag(Qt::FramelessWindowHint));
        QList<double> angles;
        for (int i = 0; i < 13; ++i) {
            page.Rotate();
            // The angles are compared exactly, which works because multiples of 30 have no
            // rounding error in a double. The twelfth step must read 0, not 360, and the
            // thirteenth starts the next turn at 30.
            angles << page.angle();
        }
        QCOMPARE(angles, (QList<double>{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 0, 30}));
    }
};

// Creates the QApplication that widgets need and runs the test slots. The .moc include after it is
// required because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestKvDialogs)
#include "tst_kvdialogs.moc"
