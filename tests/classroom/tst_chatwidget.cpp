#include "classroom/chatrowdelegate.h"
#include "classroom/chatwidget.h"
#include "classroom/kvchatmessage.h"

#include "core/kvconfig.h"
#include "core/kvimagehelper.h"
#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "expectnothing.h"
#include "loglines.h"
#include "teacherchannel.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include <QClipboard>
#include <QDateTime>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QtMath>

using WidgetLookup::child;

namespace {

constexpr int Plan = 7001;

MessageRecord line(int kind, const QString &text, uint time, int uid = 20001)
{
    MessageRecord record;
    record.kind = kind;
    record.text = text;
    record.time = time;
    record.sender = UidToken(uid, 0x1a2b3);
    return record;
}

// A line's width as drawing lays it out, the ink of its last glyph past its
// advance included.
qreal drawnWidth(const QString &line, const QFontMetricsF &metrics)
{
    return metrics.boundingRect(QRectF(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::TextExpandTabs, line).width();
}

// A text's lines beyond the first, counted step by step on a working copy of
// the text the way the chat's rows are sized; -1 when the count has not
// ended after `passes` lines.
int literalLineCount(const QString &text, int textWidth, const QFontMetricsF &metrics, int passes)
{
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    int lines = text.count(QLatin1Char('\n'));
    if (lines == 0) {
        const qreal width = drawnWidth(text, metrics);
        return width > textWidth ? int(width / textWidth + 0.99) : 0;
    }
    QString copy = text;
    for (int i = 0; i < lines + 1; ++i) {
        if (i == passes)
            return -1;
        const QString line = copy.split(QLatin1Char('\n')).at(i);
        const qreal width = drawnWidth(line, metrics);
        if (width > textWidth) {
            const int chunk = int(textWidth / space);
            const int whole = int(width / textWidth);
            const int extra = int(((i + whole) * space + width) / textWidth);
            lines += extra;
            QString pieces;
            for (int j = 0; j < extra; ++j)
                pieces += line.mid(j * chunk, chunk) + QLatin1Char('\n');
            copy.replace(line, pieces);
        }
    }
    return lines;
}

// A line of `letter`s at least `width` pixels wide.
QString lineOfWidth(QChar letter, qreal width, const QFontMetricsF &metrics)
{
    QString line;
    while (metrics.horizontalAdvance(line) < width)
        line += letter;
    return line;
}

// A chat row as it paints itself, on white.
QImage painted(KvChatMessage &row)
{
    QImage image(row.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    row.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// `picture` with `text` drawn into `rect` as a chat row draws it, wrapped at
// `rect`'s width, but never cut: the rectangle is made far higher about the
// same middle (or, top-aligned, downward), so the lines keep their places.
QImage withText(QImage picture, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
                Qt::Alignment alignment)
{
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setFont(font);
    painter.setPen(colour);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const int more = 1000;
    const QRectF whole = alignment & Qt::AlignVCenter ? QRectF(rect).adjusted(0, -more, 0, more)
                                                      : QRectF(rect).adjusted(0, 0, 0, more);
    painter.drawText(whole, text, option);
    return picture;
}

// The first pixel outside `area` where two pictures of one size differ;
// (-1, -1) when there is none.
QPoint firstDifference(const QImage &a, const QImage &b, const QRect &area = QRect())
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!area.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

QString pointText(const QPoint &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

} // namespace

// The class chat against the stand-in server's channel: sending on Enter,
// the debug commands, the rows it draws and the three chat modes.
class TestChatWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void aSentLineComesBackOnce();
    void pastedRichTextIsSentAsText();
    void enterAndBlanks_data();
    void enterAndBlanks();
    void debugCommands_data();
    void debugCommands();
    void timeRows();
    void aHiddenChatShowsWhatCameMeanwhile();
    void aRowTallerThanTheListIsReadToItsEnd();
    void everyKindOfRow();
    void markupIsShownAsText();
    void rowsLookAsTheirWidgets_data();
    void rowsLookAsTheirWidgets();
    void defaultAvatars_data();
    void defaultAvatars();
    void modes_data();
    void modes();
    void displayOnlyModesSendNothing();
    void bubbleLayout();
    void lineCounts_data();
    void lineCounts();
    void aCountThatWouldNotEnd_data();
    void aCountThatWouldNotEnd();
    void narrowAndLongRows();
    void bubblesShowTheirWholeText_data();
    void bubblesShowTheirWholeText();

private:
    QStringList sentSince(int first) const { return m_channel.sentSince(first); }
    int sentCount() const { return m_channel.sentCount(); }
    void type(const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    DevServerFixture m_server;
    TeacherChannel m_channel{m_server, Plan};
    ChatWidget *m_chat = nullptr;
};

void TestChatWidget::initTestCase()
{
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    QVERIFY(m_channel.open());
    TzWebsocketMode::instance()->LoadStudentsData(m_server.data().classById(301).value("students").toArray());
}

void TestChatWidget::init()
{
    m_chat = new ChatWidget;
    m_chat->resize(328, 638);
    m_chat->bindChannel();
    m_chat->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chat));
}

void TestChatWidget::cleanup()
{
    delete m_chat;
}

void TestChatWidget::cleanupTestCase()
{
    TzGlobalValue::SetWebsocketClient(nullptr);
}

void TestChatWidget::type(const QString &text, Qt::KeyboardModifiers modifiers)
{
    auto *input = child<QTextEdit>(m_chat, "textEdit");
    input->setPlainText(text);
    QTest::keyClick(input, Qt::Key_Return, modifiers);
}

void TestChatWidget::aSentLineComesBackOnce()
{
    const int first = sentCount();
    type(QStringLiteral("同学们好"));
    QTRY_COMPARE(sentSince(first), QStringList{"text 同学们好"});
    QCOMPARE(child<QTextEdit>(m_chat, "textEdit")->toPlainText(), QString());
    // The server passes it back: one own line, with the teacher's name.
    const auto ownLines = [this](const QString &text) {
        QList<int> rows;
        for (int row = 0; row < m_chat->lineCount(); ++row) {
            if (m_chat->lineKind(row) == KvChatMessage::OwnRow && m_chat->lineText(row) == text)
                rows << row;
        }
        return rows;
    };
    QTRY_COMPARE(ownLines(QStringLiteral("同学们好")).size(), 1);
    QCOMPARE(m_chat->lineKind(0), int(KvChatMessage::TimeRow));
    QCOMPARE(m_chat->lineName(ownLines(QStringLiteral("同学们好")).first()), GetUserDataName());
    // Binding again adds no second copy.
    m_chat->bindChannel();
    type(QStringLiteral("again"));
    QTRY_COMPARE(ownLines(QStringLiteral("again")).size(), 1);
    TestSupport::expectNothingFor(500);
    QCOMPARE(ownLines(QStringLiteral("同学们好")).size(), 1);
    QCOMPARE(ownLines(QStringLiteral("again")).size(), 1);
}

// The input box takes what is pasted as it looks; the class gets its text.
void TestChatWidget::pastedRichTextIsSentAsText()
{
    auto *input = child<QTextEdit>(m_chat, "textEdit");
    auto *pasted = new QMimeData;
    pasted->setHtml(QStringLiteral("<b>bold</b> words"));
    pasted->setText(QStringLiteral("bold words"));
    QGuiApplication::clipboard()->setMimeData(pasted);
    input->paste();
    QTextCursor cursor(input->document());
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    const int first = sentCount();
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE(sentSince(first), QStringList{"text bold words"});
}

// clang-format off
void TestChatWidget::enterAndBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("line");
    QTest::newRow("enter") << "hello" << int(Qt::NoModifier) << QStringList{"text hello"} << "";
    QTest::newRow("shift+enter") << "hello" << int(Qt::ShiftModifier) << QStringList{"text hello"} << "";
    QTest::newRow("trimmed") << "  hi  " << int(Qt::NoModifier) << QStringList{"text hi"} << "";
    QTest::newRow("blanks") << "   \n " << int(Qt::NoModifier) << QStringList() << "please not send null string";
    QTest::newRow("blanks, shift") << " " << int(Qt::ShiftModifier) << QStringList() << "please not send null string";
}
// clang-format on

void TestChatWidget::enterAndBlanks()
{
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QStringList, sent);
    QFETCH(QString, line);
    m_chat->unbindChannel();
    const int first = sentCount();
    type(text, Qt::KeyboardModifiers(modifiers));
    QTest::qWait(300); // a batch of lines goes out every 200 ms
    QCOMPARE(sentSince(first), sent);
    QCOMPARE(child<QTextEdit>(m_chat, "textEdit")->toPlainText(), QString());
    QCOMPARE(m_chat->lineText(m_chat->lineCount() - 1), line);
}

// clang-format off
void TestChatWidget::debugCommands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("cmd-add") << "cmd-add" << "cmdAddUser" << 0 << QStringList();
    QTest::newRow("cmd-clear") << "Cmd-Clear" << "cmdClearUser" << 0 << QStringList();
    QTest::newRow("cmd-http") << "cmd-http" << "cmdOpenSocketLogWnd" << 0 << QStringList();
    QTest::newRow("cmd-qt") << "CMD-QT" << "cmdOpenQtLogWnd" << 0 << QStringList();
    QTest::newRow("cmd-help") << "CMD-HELP" << "" << 5 << QStringList();
    QTest::newRow("trailing blank is chat") << "cmd-help " << "" << 0 << QStringList{"text cmd-help"};
}
// clang-format on

void TestChatWidget::debugCommands()
{
    QFETCH(QString, text);
    QFETCH(QString, signal);
    QFETCH(int, lines);
    QFETCH(QStringList, sent);
    m_chat->unbindChannel();
    QStringList emitted;
    for (auto member : {&ChatWidget::cmdAddUser, &ChatWidget::cmdClearUser, &ChatWidget::cmdOpenSocketLogWnd,
                        &ChatWidget::cmdOpenQtLogWnd}) {
        const QString name = member == &ChatWidget::cmdAddUser ? "cmdAddUser"
            : member == &ChatWidget::cmdClearUser              ? "cmdClearUser"
            : member == &ChatWidget::cmdOpenSocketLogWnd       ? "cmdOpenSocketLogWnd"
                                                               : "cmdOpenQtLogWnd";
        connect(m_chat, member, this, [&emitted, name] { emitted << name; });
    }
    const int first = sentCount();
    type(text);
    QTest::qWait(300); // a batch of lines goes out every 200 ms
    QCOMPARE(emitted, signal.isEmpty() ? QStringList() : QStringList{signal});
    QCOMPARE(m_chat->lineCount(), lines);
    QCOMPARE(sentSince(first), sent);
    // A command stays in the box; a chat line is cleared.
    QCOMPARE(child<QTextEdit>(m_chat, "textEdit")->toPlainText(), sent.isEmpty() ? text : QString());
    if (lines)
        QCOMPARE(m_chat->lineText(1), QStringLiteral("*********cmd说明************"));
}

void TestChatWidget::timeRows()
{
    const uint start = uint(QDateTime(QDate::currentDate(), QTime(10, 0, 0)).toSecsSinceEpoch());
    m_chat->AddMessage({line(2, "first", start)});
    m_chat->AddMessage({line(2, "30 s later", start + 30)});
    m_chat->AddMessage({line(2, "91 s later", start + 91)});
    QStringList kinds;
    for (int row = 0; row < m_chat->lineCount(); ++row)
        kinds << QString::number(m_chat->lineKind(row));
    QCOMPARE(kinds, (QStringList{"3", "2", "2", "3", "2"}));
    QCOMPARE(m_chat->lineText(0), QStringLiteral("10:00:00"));
    QCOMPARE(m_chat->lineText(3), QStringLiteral("10:01:31"));
}

// The dock's chat, and the page's while a window is shared, are hidden:
// what comes meanwhile waits unlaid out and is all there, in order, once
// the chat shows; a clear meanwhile drops it.
void TestChatWidget::aHiddenChatShowsWhatCameMeanwhile()
{
    const uint start = uint(QDateTime(QDate::currentDate(), QTime(10, 0, 0)).toSecsSinceEpoch());
    auto *list = child<QListWidget>(m_chat, "listWidget");
    m_chat->hide();
    LogLines log;
    m_chat->AddMessage({line(2, "<b>first</b>", start), line(1, "second", start + 5)});
    m_chat->AddSysMessage(QStringLiteral("Chat link connected !"));
    m_chat->AddMessage({line(2, "third", start + 30)});
    QCOMPARE(list->count(), 0);
    // What came is written to the log as it comes, shown or not.
    QCOMPARE(log.lines(QStringLiteral("[ChatWidget] AddMessage msg:")),
             (QStringList{"[ChatWidget] AddMessage msg: <b>first</b> type: 2 thumb: ",
                          "[ChatWidget] AddMessage msg: second type: 1 thumb: ",
                          "[ChatWidget] AddMessage msg: third type: 2 thumb: "}));
    QCOMPARE(log.lines(QStringLiteral("toPlainText msg:")),
             (QStringList{"toPlainText msg: first", "toPlainText msg: third"}));

    m_chat->show();
    QVERIFY(list->count() > 0);
    QStringList texts;
    for (int row = 0; row < m_chat->lineCount(); ++row) {
        if (m_chat->lineKind(row) != KvChatMessage::TimeRow)
            texts << m_chat->lineText(row);
    }
    QCOMPARE(texts, (QStringList{"first", "second", "Chat link connected !", "third"}));
    QCOMPARE(m_chat->lineText(0), QStringLiteral("10:00:00"));

    m_chat->hide();
    m_chat->AddMessage({line(2, "gone", start + 40)});
    m_chat->ClearAll();
    m_chat->show();
    QCOMPARE(m_chat->lineCount(), 0);
}

// A row taller than the list is read to its end by scrolling.
void TestChatWidget::aRowTallerThanTheListIsReadToItsEnd()
{
    auto *list = child<QListWidget>(m_chat, "listWidget");
    const uint now = uint(QDateTime::currentSecsSinceEpoch());
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    m_chat->AddMessage({line(2, QStringLiteral("short"), now), line(1, text, now)});
    QCoreApplication::processEvents(); // the rows laid out
    QListWidgetItem *tall = list->item(list->count() - 1);
    QVERIFY(tall->sizeHint().height() > list->viewport()->height());
    // Scrolled to the bottom: the row's end is in view, its top above it.
    QTRY_VERIFY(list->visualItemRect(tall).bottom() <= list->viewport()->height());
    QVERIFY(list->visualItemRect(tall).top() < 0);
    // One step up moves by less than the row: its middle can be read too.
    const int top = list->visualItemRect(tall).top();
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCoreApplication::processEvents();
    const int moved = list->visualItemRect(tall).top() - top;
    QVERIFY(moved > 0);
    QVERIFY(moved < tall->sizeHint().height());
}

void TestChatWidget::everyKindOfRow()
{
    const uint now = uint(QDateTime::currentSecsSinceEpoch());
    m_chat->AddMessage({line(0, QStringLiteral("Student <font color='#ff6705'>李明</font> online !"), now),
                        line(1, QStringLiteral("Good morning, class. Today we read chapter three together."), now),
                        line(2, QStringLiteral("老师好！"), now, 20001),
                        line(2,
                             QStringLiteral("A longer question that does not fit on one line of the bubble, so it "
                                            "wraps onto the next lines."),
                             now, 20002)});
    QCOMPARE(m_chat->lineCount(), 5);
    QCOMPARE(m_chat->lineName(3), QStringLiteral("李明"));
    QCOMPARE(m_chat->lineText(1), QStringLiteral("Student 李明 online !"));
    QCoreApplication::processEvents(); // the rows laid out
    QVERIFY(m_chat->grab().save(TestSupport::outputFolder() + QStringLiteral("/chat-rows.png")));
}

void TestChatWidget::markupIsShownAsText()
{
    const uint now = uint(QDateTime::currentSecsSinceEpoch());
    // Another user's text arrives as HTML: what they typed is shown, as text.
    m_chat->AddMessage({line(2, QStringLiteral("&lt;img src=x onerror=1&gt; &lt;b&gt;hi&lt;/b&gt;"), now),
                        line(1, QStringLiteral("<b>bold?</b>"), now)});
    QCOMPARE(m_chat->lineText(1), QStringLiteral("<img src=x onerror=1> <b>hi</b>"));
    QCOMPARE(m_chat->lineText(2), QStringLiteral("<b>bold?</b>"));
}

// clang-format off
void TestChatWidget::rowsLookAsTheirWidgets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("notice") << 0 << QStringLiteral("Student <font color='#ff6705'>李明</font> online !") << "";
    QTest::newRow("escaped name only") << 0 << QStringLiteral("Tom &amp; Jerry") << "";
    QTest::newRow("notice wider than the row")
        << 0 << QStringLiteral("Teacher call the <font color='#ff6705'>张小红</font> ! and a notice far too long for one row")
        << "";
    QTest::newRow("time") << 3 << QStringLiteral("10:00:00") << "";
    QTest::newRow("own line") << 1 << QStringLiteral("Good morning, class.") << "teacher";
    QTest::newRow("other's line, wrapped")
        << 2 << QStringLiteral("A longer question that does not fit on one line of the bubble, so it wraps.")
        << QStringLiteral("李明");
    QTest::newRow("lines of their own") << 2 << QStringLiteral("一\n二\n三") << QStringLiteral("张小红");
}
// clang-format on

void TestChatWidget::rowsLookAsTheirWidgets()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, name);
    // The list paints each row as a row widget of that kind paints itself.
    const int width = 320;
    const QPixmap picture(QStringLiteral(":/img/chat/default.png"));
    KvChatMessage row;
    row.setFixedWidth(width);
    QSize size(width, 30);
    if (kind == KvChatMessage::OwnRow || kind == KvChatMessage::OtherRow) {
        if (kind == KvChatMessage::OwnRow)
            row.setOwnAvatar(picture);
        else
            row.setOtherAvatar(picture);
        row.setSenderName(name);
        size = QSize(width, row.measure(text).height());
    }
    row.setFixedSize(size);
    row.setContent(text, QStringLiteral("10:00:00"), kind);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QImage widget(size, QImage::Format_ARGB32);
    widget.fill(Qt::white);
    row.render(&widget, QPoint(), QRegion(), QWidget::DrawChildren);

    QListWidget list;
    list.setItemDelegate(new ChatRowDelegate(&list));
    auto *item = new QListWidgetItem(&list);
    item->setData(ChatRowDelegate::KindRole, kind);
    item->setData(ChatRowDelegate::TextRole, text);
    item->setData(ChatRowDelegate::TimeRole, QStringLiteral("10:00:00"));
    item->setData(ChatRowDelegate::NameRole, name);
    item->setData(ChatRowDelegate::AvatarRole, KvChatMessage::roundAvatar(picture));
    item->setData(ChatRowDelegate::WidthRole, width);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = QRect(QPoint(), size);
    option.font = list.font();
    QImage painted(size, QImage::Format_ARGB32);
    painted.fill(Qt::white);
    QPainter painter(&painted);
    list.itemDelegate()->paint(&painter, option, list.model()->index(0, 0));
    painter.end();
    QCOMPARE(painted, widget);
}

// clang-format off
void TestChatWidget::defaultAvatars_data()
{
    QTest::addColumn<bool>("ownFirst");
    QTest::newRow("teacher's line first") << true;
    QTest::newRow("student's line first") << false;
}
// clang-format on

void TestChatWidget::defaultAvatars()
{
    QFETCH(bool, ownFirst);
    // The teacher without a picture gets the program's default picture, made
    // round; a student whose picture is not in the cache the chat's own
    // default as it is, whichever line comes first.
    const QString teacherDefault = TestSupport::sandbox() + QStringLiteral("/teacher-default.png");
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(teacherDefault));
    KvImageHelper::SetDefaultImagePath(teacherDefault);
    const QString large = GetUserDataLarge();
    KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("large"), QString());

    const uint now = uint(QDateTime::currentSecsSinceEpoch());
    const MessageRecord own = line(1, QStringLiteral("mine"), now);
    MessageRecord other = line(2, QStringLiteral("theirs"), now);
    other.picture = QStringLiteral("never/cached.png");
    m_chat->AddMessage(ownFirst ? QVector<MessageRecord>{own, other} : QVector<MessageRecord>{other, own});
    KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("large"), large);
    KvImageHelper::SetDefaultImagePath(QString());

    auto *list = child<QListWidget>(m_chat, "listWidget");
    QCOMPARE(list->count(), 3);
    const auto avatarOf = [list](int kind) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(ChatRowDelegate::KindRole).toInt() == kind)
                return list->item(row)->data(ChatRowDelegate::AvatarRole).value<QPixmap>().toImage();
        }
        return QImage();
    };
    const QImage teacher = KvChatMessage::roundAvatar(QPixmap::fromImage(red)).toImage();
    const QPixmap chatDefault(QStringLiteral(":/img/chat/default.png"));
    const QImage student = chatDefault.toImage();
    QVERIFY(student != KvChatMessage::roundAvatar(chatDefault).toImage());
    QCOMPARE(avatarOf(KvChatMessage::OwnRow), teacher);
    QCOMPARE(avatarOf(KvChatMessage::OtherRow), student);
    // Round: the corners are transparent.
    QCOMPARE(qAlpha(avatarOf(KvChatMessage::OwnRow).pixel(0, 0)), 0);
}

// clang-format off
void TestChatWidget::modes_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<bool>("chatForbid");
    QTest::addColumn<bool>("seeForbid");
    QTest::newRow("normal, chat") << QStringList{"btnChat"} << QStringList{"1010 notalk"} << QStringList{"notalk"} << true << false;
    QTest::newRow("normal, see") << QStringList{"btnSee"} << QStringList{"1010 reply"} << QStringList{"reply"} << false << true;
    QTest::newRow("no-talk, chat") << QStringList{"btnChat", "btnChat"} << QStringList{"1010 notalk", "1010 normal"}
                                   << QStringList{"notalk", "normal"} << false << false;
    QTest::newRow("no-talk, see") << QStringList{"btnChat", "btnSee"} << QStringList{"1010 notalk", "1010 reply"}
                                  << QStringList{"notalk", "reply"} << false << true;
    QTest::newRow("reply, chat") << QStringList{"btnSee", "btnChat"} << QStringList{"1010 reply", "1010 notalk"}
                                 << QStringList{"reply", "notalk"} << true << false;
    QTest::newRow("reply, see") << QStringList{"btnSee", "btnSee"} << QStringList{"1010 reply", "1010 normal"}
                                << QStringList{"reply", "normal"} << false << false;
}
// clang-format on

void TestChatWidget::modes()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, emitted);
    QFETCH(bool, chatForbid);
    QFETCH(bool, seeForbid);
    QStringList signals_;
    connect(m_chat, &ChatWidget::normalMode, this, [&] { signals_ << "normal"; });
    connect(m_chat, &ChatWidget::notalkMode, this, [&] { signals_ << "notalk"; });
    connect(m_chat, &ChatWidget::replyMode, this, [&] { signals_ << "reply"; });
    const int first = sentCount();
    for (const QString &button : clicks)
        QTest::mouseClick(child<QPushButton>(m_chat, qPrintable(button)), Qt::LeftButton);
    QTRY_COMPARE(sentSince(first), sent);
    QCOMPARE(signals_, emitted);
    QCOMPARE(child<QPushButton>(m_chat, "btnChat")->property("forbid").toBool(), chatForbid);
    QCOMPARE(child<QPushButton>(m_chat, "btnSee")->property("forbid").toBool(), seeForbid);
}

void TestChatWidget::displayOnlyModesSendNothing()
{
    const int first = sentCount();
    QSignalSpy normal(m_chat, &ChatWidget::normalMode);
    m_chat->onUpdateButtonNotalkMode();
    QVERIFY(child<QPushButton>(m_chat, "btnChat")->property("forbid").toBool());
    m_chat->onUpdateButtonReplyMode();
    QVERIFY(!child<QPushButton>(m_chat, "btnChat")->property("forbid").toBool());
    QVERIFY(child<QPushButton>(m_chat, "btnSee")->property("forbid").toBool());
    m_chat->onUpdateButtonNormalMode();
    QVERIFY(!child<QPushButton>(m_chat, "btnSee")->property("forbid").toBool());
    TestSupport::expectNothingFor(300);
    QCOMPARE(sentSince(first), QStringList());
    QCOMPARE(normal.count(), 0);
    m_chat->resetChatMode();
    QTRY_COMPARE(sentSince(first), QStringList{"1010 normal"});
}

void TestChatWidget::bubbleLayout()
{
    KvChatMessage row;
    row.setFixedWidth(300);
    const QFontMetricsF metrics(row.font());
    const int lh = int(metrics.lineSpacing());
    // A short line: three line heights, at least 30, and 10 more.
    const QSize shortHint = row.measure(QStringLiteral("hi"));
    const int h = qMax(3 * lh, 30) + 10;
    QCOMPARE(shortHint.height(), h);
    const ChatBubbleLayout &l = row.layoutRects();
    QCOMPARE(l.bubbleRect.top(), lh + 8);
    QCOMPARE(l.bubbleRect.height(), h - lh - 20);
    QCOMPARE(l.textRect.top(), lh + 13);
    QCOMPARE(l.textRect.height(), h - lh - 30);
    QCOMPARE(l.textWidth, 300 - 92 - 24);
    // An empty sender name still gets a name rectangle 2 px wide.
    QCOMPARE(l.nameRect.width(), 2);

    // Just too wide for one line: the wrapped layout.
    QString wide;
    while (metrics.horizontalAdvance(wide) <= l.textWidth)
        wide += QLatin1Char('m');
    row.measure(wide);
    QCOMPARE(row.layoutRects().bubbleRect.width(), 300 - 92);
    QCOMPARE(row.layoutRects().bubbleRect.top(), lh + 10);
    QCOMPARE(row.layoutRects().sizeHint.height(), (2 + 3) * lh + 10);

    // Lines of their own, one of them just too wide: one row more for it.
    row.measure(QStringLiteral("a\nb\n") + wide);
    QCOMPARE(row.layoutRects().sizeHint.height(), (2 + 1 + 3) * lh + 10);

    // A line of 300 px in the 212 px of the chat's own width: one row more.
    KvChatMessage chatRow;
    chatRow.setFixedWidth(328);
    const QString line300 = lineOfWidth(QLatin1Char('m'), 300, metrics);
    QVERIFY(metrics.horizontalAdvance(line300) < 320);
    chatRow.measure(QStringLiteral("x\n") + line300);
    QCOMPARE(chatRow.layoutRects().textWidth, 212);
    QCOMPARE(chatRow.layoutRects().sizeHint.height(), (1 + 1 + 3) * lh + 10);

    // A line of one repeated character far wider than the bubble, among
    // other lines: as many rows as it needs.
    const QString laugh(100, QChar(0x54c8));
    row.measure(QStringLiteral("好\n") + laugh);
    const int rows = qCeil(metrics.horizontalAdvance(laugh) / row.layoutRects().textWidth);
    QVERIFY(rows > 2);
    QVERIFY(row.layoutRects().sizeHint.height() >= (1 + rows + 2) * lh + 10);

    // A one-line text fits its bubble whole, also when its width is not a
    // whole number of pixels (cut short, its last word wraps out of sight).
    for (const QString &text : {QStringLiteral("hello class 42"), QStringLiteral("Good morning!"),
                                QStringLiteral("老师，能再讲一遍吗？"), QStringLiteral("i")}) {
        row.measure(text);
        QVERIFY2(row.layoutRects().textRect.width() >= metrics.horizontalAdvance(text), qPrintable(text));
    }
}

// clang-format off
void TestChatWidget::lineCounts_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    const QString sentence = QStringLiteral("Could you please explain the second example once more, "
                                            "the one with the fractions on page thirty-two?");
    const QString chinese = QStringLiteral("今天我们学习分数的加法和减法，请同学们拿出课本翻到第三十二页，先看例题再做练习。");
    for (int width : {328, 300, 200}) {
        const QByteArray at = " at " + QByteArray::number(width);
        QTest::newRow("short" + at) << width << QStringLiteral("hi");
        QTest::newRow("one long line" + at) << width << sentence;
        QTest::newRow("short lines" + at) << width << QStringLiteral("一行中文\n和更多的中文");
        QTest::newRow("blank lines" + at) << width << QStringLiteral("第一行\n\n第三行\n");
        QTest::newRow("a long line after a short one" + at) << width << QStringLiteral("老师：\n") + sentence;
        QTest::newRow("a long line first" + at) << width << sentence + QStringLiteral("\nthanks");
        QTest::newRow("two long lines" + at) << width << chinese + QStringLiteral("\n") + sentence;
        QTest::newRow("long lines and short ones" + at)
            << width << QStringLiteral("1.\n") + chinese + QStringLiteral("\n2.\n") + sentence + QStringLiteral("\n3.");
        QTest::newRow("short words repeated" + at) << width << QStringLiteral("好的\n好的\n好的");
    }
}
// clang-format on

void TestChatWidget::lineCounts()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    // A chat line's row is (lines + 3) line heights high, at least 30, and 10
    // more: the lines as counted on a working copy of the text. Wrapped at
    // word boundaries, a text can take more lines than that has room for:
    // then its bubble is as high as the lines drawn.
    KvChatMessage row;
    row.setFixedWidth(width);
    const QFontMetricsF metrics(row.font());
    const int lh = int(metrics.lineSpacing());
    const QSize hint = row.measure(text);
    const int lines = literalLineCount(text, row.layoutRects().textWidth, metrics, 100000);
    QVERIFY(lines >= 0);
    QImage canvas(1, 1, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    painter.setFont(row.font());
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QRectF drawn = painter.boundingRect(QRectF(0, 0, row.layoutRects().textRect.width(), QWIDGETSIZE_MAX), text,
                                              option);
    QCOMPARE(hint.height(), qMax(qMax((lines + 3) * lh, 30) + 10, qCeil(drawn.height()) + lh + 20));
}

// clang-format off
void TestChatWidget::aCountThatWouldNotEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("letter");
    QTest::newRow("a line of one character after another line") << QStringLiteral("好\n%1") << QChar(0x54c8);
    QTest::newRow("the same long line twice") << QStringLiteral("%1\n%1") << QChar(0x54c8);
    QTest::newRow("the same line with one between") << QStringLiteral("%1\nok\n%1") << QChar('m');
}
// clang-format on

void TestChatWidget::aCountThatWouldNotEnd()
{
    QFETCH(QString, text);
    QFETCH(QChar, letter);
    KvChatMessage row;
    row.setFixedWidth(300);
    const QFontMetricsF metrics(row.font());
    const int lh = int(metrics.lineSpacing());
    const int textWidth = 300 - 92 - 24;
    // Wider than the bubble, and cut into pieces as wide again.
    const int factor = letter == QChar('m') ? 1 : 7;
    text = text.arg(lineOfWidth(letter, factor * textWidth + textWidth / 2, metrics));
    QCOMPARE(literalLineCount(text, textWidth, metrics, 2000), -1);
    // Such a text gets a row for each of its lines, each on as many rows as
    // it needs.
    int lines = text.count(QLatin1Char('\n'));
    for (const QString &part : text.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(part) > textWidth)
            lines += int(metrics.horizontalAdvance(part) / textWidth + 0.99);
    }
    QCOMPARE(row.measure(text).height(), (lines + 3) * lh + 10);
    QCOMPARE(row.layoutRects().bubbleRect.width(), 300 - 92);
}

void TestChatWidget::narrowAndLongRows()
{
    KvChatMessage row;
    // Narrower than the bubble's margins: no division by zero, no endless wrapping.
    for (int width : {0, 1, 100, 116, 117}) {
        row.setFixedWidth(width);
        const QSize hint = row.measure(QStringLiteral("一行中文\n和更多的中文"));
        QVERIFY(hint.height() > 0);
        QVERIFY(row.layoutRects().textWidth >= 1);
    }
    // A long text is kept whole and its row is as high as all its lines.
    const QString longText(20000, QChar(0x4e2d));
    const uint now = uint(QDateTime::currentSecsSinceEpoch());
    m_chat->AddMessage({line(2, longText, now)});
    QCOMPARE(m_chat->lineText(1), longText);
    QVERIFY(!m_chat->grab().isNull());
    row.setFixedWidth(300);
    const QSize hint = row.measure(longText);
    const ChatBubbleLayout &l = row.layoutRects();
    const int wrapped = int(QFontMetricsF(row.font()).horizontalAdvance(longText) / l.textWidth);
    QVERIFY(hint.height() >= wrapped * l.lineHeight);
}

// clang-format off
void TestChatWidget::bubblesShowTheirWholeText_data()
{
    // The style sheet's family is seldom installed: what the machine gives
    // for it, and other fonts standing in.
    QTest::addColumn<QString>("standIn");
    QTest::newRow("the program's font") << QString();
    QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans");
    QTest::newRow("DejaVu Serif") << QStringLiteral("DejaVu Serif");
    QTest::newRow("WenQuanYi Micro Hei") << QStringLiteral("WenQuanYi Micro Hei");
}
// clang-format on

// Every glyph of a chat line is painted, inside its bubble, whatever its
// last letter (k, K and f reach past their advance in many fonts) and the
// font that stands in; the sender's name too. The teacher's lines and the
// students' alike, in the chat's own width, the docked chat's and the
// narrowest the chat takes.
void TestChatWidget::bubblesShowTheirWholeText()
{
    QFETCH(QString, standIn);
    const QString family = KvChatMessage::rowFont(QFont()).family();
    if (!standIn.isEmpty())
        QFont::insertSubstitution(family, standIn);
    const auto noStandIn = qScopeGuard([&family] { QFont::removeSubstitutions(family); });
    const QStringList oneLine{"ok", "OK", "hik", "ok ok", "fk", "gladly, Jay"};
    // Wrapped at word boundaries, these take more lines than the bubble's
    // count of lines makes room for in the narrower widths.
    const QStringList wrapping{
        "Please open your workbook at page five and check the work of last week",
        "Wonderful! Magnificent! Extraordinary! Unbelievable! Spectacular! Outstanding! Incredible! Remarkable!",
        "Teacher, I have finished the homework: multiplication, subtraction, addition, and the comprehension "
        "questions"};
    const QColor textColour(0x33, 0x33, 0x33);
    const Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QString time = QStringLiteral("10:00:00");
    QStringList faults;
    QList<QImage> columns;
    for (int width : {328, 300, 262}) {
        QList<QImage> shots;
        for (int kind : {int(KvChatMessage::OwnRow), int(KvChatMessage::OtherRow)}) {
            for (const QString &text : oneLine + wrapping) {
                // Names reach past their advance too.
                const QString name = kind == KvChatMessage::OwnRow ? QStringLiteral("Frank") : QStringLiteral("Rolf");
                KvChatMessage row;
                row.setFixedWidth(width);
                const QFont font = KvChatMessage::rowFont(row.font());
                if (!standIn.isEmpty())
                    QCOMPARE(QFontInfo(font).family(), standIn);
                row.setSenderName(name);
                row.setFixedHeight(row.measure(text).height());
                const ChatBubbleLayout layout = row.layoutRects();
                const QColor nameColour(kind == KvChatMessage::OwnRow ? 0x198fee : 0x666666);
                // The row without its text and name, and with each drawn whole.
                row.setSenderName(QString());
                row.setContent(QString(), time, kind);
                const QImage bare = painted(row);
                const QImage withWholeText = withText(bare, layout.textRect, text, font, textColour, textAlignment);
                const QImage whole = withText(withWholeText, layout.nameRect, name, font, nameColour,
                                              Qt::AlignLeft | Qt::AlignTop);
                row.setSenderName(name);
                row.setContent(text, time, kind);
                const QImage shown = painted(row);
                shots << shown;

                const QString what = QStringLiteral("%1 at %2, kind %3, \"%4\": ")
                                         .arg(QFontInfo(font).family())
                                         .arg(width)
                                         .arg(kind)
                                         .arg(text);
                const QPoint cut = firstDifference(shown, whole);
                if (cut.x() >= 0)
                    faults << what + QStringLiteral("the painting differs from the whole text at ") + pointText(cut);
                const QPoint outside = firstDifference(withWholeText, bare, layout.bubbleRect);
                if (outside.x() >= 0)
                    faults << what + QStringLiteral("the text reaches out of its bubble at ") + pointText(outside);
                // A short line stays on one line, as its bubble does; so does the name.
                const QImage unwrapped = withText(bare, layout.textRect.adjusted(0, 0, 1000, 0), text, font, textColour,
                                                  textAlignment);
                if (oneLine.contains(text) && firstDifference(withWholeText, unwrapped).x() >= 0)
                    faults << what + QStringLiteral("the line wraps in its bubble");
                const QImage nameUnwrapped = withText(withWholeText, layout.nameRect.adjusted(0, 0, 1000, 0), name,
                                                      font, nameColour, Qt::AlignLeft | Qt::AlignTop);
                if (firstDifference(whole, nameUnwrapped).x() >= 0)
                    faults << what + QStringLiteral("the name wraps");
            }
        }
        // The bubbles of a width one under the other, for a person to look at.
        int height = 0;
        for (const QImage &shot : qAsConst(shots))
            height += shot.height();
        QImage column(width, height, QImage::Format_ARGB32);
        QPainter painter(&column);
        int top = 0;
        for (const QImage &shot : qAsConst(shots)) {
            painter.drawImage(0, top, shot);
            top += shot.height();
        }
        columns << column;
    }
    int sheetWidth = 0, sheetHeight = 0;
    for (const QImage &column : qAsConst(columns)) {
        sheetWidth += column.width() + 10;
        sheetHeight = qMax(sheetHeight, column.height());
    }
    QImage sheet(sheetWidth, sheetHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::lightGray);
    QPainter painter(&sheet);
    int left = 0;
    for (const QImage &column : qAsConst(columns)) {
        painter.drawImage(left, 0, column);
        left += column.width() + 10;
    }
    painter.end();
    const QString tag = standIn.isEmpty() ? QStringLiteral("program-font") : standIn.toLower().replace(' ', '-');
    QVERIFY(sheet.save(TestSupport::outputFolder() + QStringLiteral("/chat-bubbles-%1.png").arg(tag)));
    for (const QString &fault : qAsConst(faults))
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults.size()).arg(faults.value(0))));

    if (standIn.isEmpty()) {
        // The class chat itself, for a person to look at.
        const uint now = uint(QDateTime::currentSecsSinceEpoch());
        QVector<MessageRecord> lines;
        for (const QString &text : oneLine + wrapping.mid(0, 1))
            lines << line(1, text, now) << line(2, text, now);
        m_chat->resize(328, 1500);
        m_chat->AddMessage(lines);
        QCoreApplication::processEvents(); // the rows laid out
        QVERIFY(m_chat->grab().save(TestSupport::outputFolder() + QStringLiteral("/chat-line-ends.png")));
    }
}

QTEST_MAIN(TestChatWidget)
#include "tst_chatwidget.moc"
