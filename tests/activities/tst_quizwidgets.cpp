// The small pieces of the quick-test window: the shared event filter, the
// elapsed-time counter, the progress line and the removable option box.

#include "activities/eventfilter.h"
#include "activities/progressitem.h"
#include "activities/progressline.h"
#include "activities/removeablecheckbox.h"
#include "activities/statisticinfopair.h"
#include "activities/testframe.h"
#include "activities/testpage.h"
#include "activities/timecounter.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A page that remembers its zoom and can be busy.
class FakePage : public TestPage
{
public:
    // Null until a test assigns the button. testFrameZoom leaves it null and hands its button to
    // addPage alone, while testFramePages sets both.
    QAbstractButton *tabButton() override { return button; }
    bool isBusy() override { return busy; }
    void setZoomFactor(double value) override { factor = value; }

    QAbstractButton *button = nullptr;
    bool busy = false;
    double factor = 1.0;
};

} // namespace

// Each test function builds its own widgets on the stack or on the heap, so none of them relies on
// what another left behind.
class TestQuizWidgets : public QObject
{
    Q_OBJECT

private slots:
    void filterIsSharedPerObjectAndTypes();
    void listenerSeesTheNewSize();
    void otherEventsPassUntouched();
    void filterOfAGoneObjectIsForgotten();
    void timeCounter_data();
    void timeCounter();
    void progressLine();
    void removableBox();
    void testFrameZoom();
    void testFramePages();
    void statisticRow();
};

void TestQuizWidgets::filterIsSharedPerObjectAndTypes()
{
    QWidget widget;
    EventFilter *first = EventFilter::Install(&widget, {QEvent::Move, QEvent::Resize});
    // The same two types in another order must give the same filter back: the types count as a
    // set, not as a sequence.
    QCOMPARE(EventFilter::Install(&widget, {QEvent::Resize, QEvent::Move}), first);
    // A subset of the types is a different request. Sharing the first filter here would notify
    // this caller of moves it did not ask for.
    QVERIFY(EventFilter::Install(&widget, {QEvent::Resize}) != first);
    QWidget other;
    QVERIFY(EventFilter::Install(&other, {QEvent::Move, QEvent::Resize}) != first);
}

void TestQuizWidgets::listenerSeesTheNewSize()
{
    QWidget widget;
    widget.resize(100, 100);
    EventFilter *filter = EventFilter::Install(&widget, {QEvent::Resize});
    QList<QSize> seen;
    // The listener reads the size while the event is being delivered, so it records whether the
    // widget already has its new size at that moment.
    connect(filter, &EventFilter::EventNotify, this, [&] { seen << widget.size(); });
    widget.resize(300, 200);
    // Qt holds back the resize event of a hidden widget until it is shown. Without this call the
    // list could stay empty.
    widget.show();
    QTRY_VERIFY(!seen.isEmpty());
    QCOMPARE(seen.last(), QSize(300, 200));
}

void TestQuizWidgets::otherEventsPassUntouched()
{
    QWidget widget;
    EventFilter *filter = EventFilter::Install(&widget, {QEvent::Move});
    QSignalSpy notified(filter, &EventFilter::EventNotify);
    widget.setWindowTitle(QStringLiteral("changed"));
    QEvent event(QEvent::StyleChange);
    // sendEvent delivers at once, through the installed filters, so the count can be read on the
    // next line without waiting.
    QCoreApplication::sendEvent(&widget, &event);
    QCOMPARE(notified.size(), 0);
    QCOMPARE(widget.windowTitle(), QStringLiteral("changed"));
}

void TestQuizWidgets::filterOfAGoneObjectIsForgotten()
{
    auto *widget = new QWidget;
    // A QPointer turns null when its object is destroyed, so the test can ask about the filter
    // without touching freed memory.
    QPointer<EventFilter> filter = EventFilter::Install(widget, {QEvent::Hide});
    delete widget;
    // Nothing keeps a filter whose object is gone.
    QVERIFY(!filter);
    QWidget next;
    EventFilter *fresh = EventFilter::Install(&next, {QEvent::Hide});
    QVERIFY(fresh != filter.data() || !filter);
    // The key ties the new filter to the new widget, which shows that no entry of the deleted one
    // was handed out.
    QCOMPARE(fresh->key().object.data(), &next);
}

// clang-format off
void TestQuizWidgets::timeCounter_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "00:00";
    // 75500 ms hold 75 whole seconds, which is 1 minute and 15 seconds; the half second is
    // dropped, not rounded up.
    QTest::newRow("75 s") << qint64(75500) << "01:15";
    // 3,900,000 ms are 65 minutes. The counter has no hours, so the minutes start again after 59
    // and read 05.
    QTest::newRow("65 min wraps") << qint64(65 * 60 * 1000) << "05:00";
}
// clang-format on

void TestQuizWidgets::timeCounter()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, text);
    TimeCounter counter;
    QSignalSpy tags(&counter, &TimeCounter::TimeTagUpdate);
    // The start time is set back by elapsedMs, so the counter sees that much time gone by without
    // the test waiting for it. The 75.5 s row leaves half a second before the text would turn to
    // 01:16.
    counter.start(QDateTime::currentMSecsSinceEpoch() - elapsedMs, 100000);
    counter.Tick();
    // Reading the last tag makes the check independent of how many updates came before it.
    QCOMPARE(tags.last().at(0).toString(), text);
    QVERIFY(counter.isRunning());
}

void TestQuizWidgets::progressLine()
{
    ProgressLine line;
    // Takes the state of all three items at once, so each comparison also shows that the other two
    // are off.
    const auto active = [&line] {
        QList<bool> states;
        for (int i = 0; i < 3; ++i)
            states << line.item(i)->isActive();
        return states;
    };
    QCOMPARE(active(), (QList<bool>{true, false, false}));
    QCOMPARE(line.item(1)->caption(), QStringLiteral("学生答题"));
    line.setStep(1);
    QCOMPARE(active(), (QList<bool>{false, true, false}));
    // Steps run from 0 to 2. A step outside that range is ignored and the item active before stays
    // active.
    line.setStep(7);
    QCOMPARE(active(), (QList<bool>{false, true, false}));
    line.setStep(2);
    QCOMPARE(active(), (QList<bool>{false, false, true}));
}

void TestQuizWidgets::removableBox()
{
    QWidget panel;
    auto *box = new RemoveableCheckBox(QStringLiteral("C"), &panel);
    panel.show();
    QCOMPARE(box->size(), QSize(55, 30));
    // isHidden tells whether the button itself was hidden, whatever the state of its parents.
    QVERIFY(box->deleteButton()->isHidden());
    box->setRemovable(true);
    // The button ends at 30 + 25 = 55, flush with the right edge of the box.
    QCOMPARE(box->deleteButton()->geometry(), QRect(30, 0, 25, 25));
    QSignalSpy hidden(box, &RemoveableCheckBox::Hided);
    QTest::mouseClick(box->deleteButton(), Qt::LeftButton);
    QCOMPARE(hidden.size(), 1);
    // Removing hides the box and keeps the object, so the pointer can still be used here.
    QVERIFY(box->isHidden());
}

void TestQuizWidgets::testFrameZoom()
{
    TestFrame frame;
    auto *page = new FakePage;
    QPushButton button;
    frame.addPage(&button, page);
    // The slot is called by name through the meta-object. Fifteen presses from 1.0 are more than a
    // step of 0.1 needs to reach 2.0.
    for (int i = 0; i < 15; ++i)
        QMetaObject::invokeMethod(&frame, "on_pushButton_zoom_in_clicked");
    // Zooming stops at the first step at or past the maximum.
    QVERIFY(page->factor >= 2.0 - 1e-9 && page->factor < 2.1 + 1e-9);
    const double top = page->factor;
    // A press at the top must leave the page's factor exactly as it was.
    QMetaObject::invokeMethod(&frame, "on_pushButton_zoom_in_clicked");
    QCOMPARE(page->factor, top);
    for (int i = 0; i < 30; ++i)
        QMetaObject::invokeMethod(&frame, "on_pushButton_zoom_out_clicked");
    // The lower end mirrors the upper one: the first step at or below 0.5 is the last. The 1e-9
    // absorbs the rounding of repeated decimal steps.
    QVERIFY(page->factor <= 0.5 + 1e-9 && page->factor > 0.4 - 1e-9);
}

void TestQuizWidgets::testFramePages()
{
    TestFrame frame;
    auto *first = new FakePage;
    auto *second = new FakePage;
    QPushButton firstButton;
    QPushButton secondButton;
    first->button = &firstButton;
    second->button = &secondButton;
    frame.addPage(&firstButton, first);
    frame.addPage(&secondButton, second);
    QCOMPARE(frame.currentPage(), first);
    first->busy = true;
    // A busy current page refuses the switch. The click must also leave the first button checked,
    // or the tabs would disagree with the page shown.
    secondButton.click();
    QCOMPARE(frame.currentPage(), first);
    QVERIFY(firstButton.isChecked());
    first->busy = false;
    secondButton.click();
    QCOMPARE(frame.currentPage(), second);
    QSignalSpy collapse(&frame, &TestFrame::collpaseRequest);
    QMetaObject::invokeMethod(&frame, "on_pushButton_collpase_clicked");
    QCOMPARE(collapse.size(), 1);
}

void TestQuizWidgets::statisticRow()
{
    StatisticInfoPair row(QStringLiteral("B"));
    row.show();
    auto *zan = row.findChild<QPushButton *>(QStringLiteral("pushButton_zan"));
    QSignalSpy praised(&row, &StatisticInfoPair::ZanButtonClicked);
    zan->click();
    QCOMPARE(praised.size(), 1);
    // The signal carries the option text given to the constructor, so a receiver can tell the rows
    // apart.
    QCOMPARE(praised.at(0).at(0).toString(), QStringLiteral("B"));
    QVERIFY(!zan->isEnabled());
    // The button comes back by itself after a while; by then the effect put on it must be gone
    // too.
    QTRY_VERIFY(zan->isEnabled());
    QVERIFY(!zan->graphicsEffect());
    auto *detail = row.findChild<QLabel *>(QStringLiteral("label_detail"));
    QVERIFY(detail->isVisible());
    row.findChild<QPushButton *>(QStringLiteral("pushButton_collapse"))->click();
    QVERIFY(detail->isHidden());
}

QTEST_MAIN(TestQuizWidgets)
#include "tst_quizwidgets.moc"
