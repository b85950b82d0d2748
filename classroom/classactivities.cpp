#include "classactivities.h"

#include "activities/quicktest.h"
#include "activities/sheetmode.h"
#include "core/kvmessagebox.h"

#include <QTimer>

ClassActivities::ClassActivities(QWidget *testHost, QWidget *dialogParent)
    : m_testHost(testHost)
    , m_dialogParent(dialogParent)
{}

ClassActivities::~ClassActivities()
{
    drop();
}

SheetMode *ClassActivities::sheetMode() const
{
    return m_sheetMode;
}

QuickTest *ClassActivities::quickTest() const
{
    return m_quickTest;
}

void ClassActivities::drop()
{
    // The quick-test window owns the answer-sheet engine it took: it goes
    // first, then the engine if it is still there.
    delete m_quickTest.data();
    delete m_sheetMode.data();
}

void ClassActivities::replace(TzWebsocketClient *client, int planId)
{
    drop();
    m_sheetMode = new SheetMode(client, planId);
    m_quickTest = new QuickTest(m_testHost);
    // Hidden outright until the test button shows it: a window never hidden
    // so counts as no longer hidden once the main window shows again after a
    // share hid it, and the button's next press would hide it instead.
    m_quickTest->hide();
    m_quickTest->setSheetMode(m_sheetMode);
    connect(m_quickTest, &QuickTest::SendCollpaseSheet, this, &ClassActivities::hideQuickTest);
}

bool ClassActivities::canFinishClass() const
{
    if (m_sheetMode && m_sheetMode->isAnswerInProgress()) {
        KvMessageBox::execMessage(nullptr, tr("tips"), tr("Class answer is in progress,please finish class later"),
                                  QMessageBox::Ok);
        return false;
    }
    return true;
}

void ClassActivities::toggleQuickTest(bool classStarted, QWidget *testButton)
{
    if (!m_quickTest)
        return;
    if (m_quickTest->isHidden() && !classStarted) {
        KvMessageBox::showMessage(m_dialogParent, tr("tips"), tr("Please open the answer sheet after class"),
                                  QMessageBox::Ok);
        return;
    }
    m_quickTest->setVisible(m_quickTest->isHidden());
    QPointer<QWidget> button = testButton;
    QTimer::singleShot(2000, this, [this, button] {
        if (button && m_quickTest && m_quickTest->isHidden() && !m_quickTest->isBusy())
            button->setEnabled(true);
    });
}

void ClassActivities::hideQuickTest()
{
    if (m_quickTest && m_quickTest->isVisible())
        m_quickTest->hide();
}
