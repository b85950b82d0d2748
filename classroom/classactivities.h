#pragma once

#include <QObject>
#include <QPointer>

class QuickTest;
class SheetMode;
class TzWebsocketClient;
class QWidget;

// The class activities of the live-class page: the answer-sheet engine and
// the quick-test window over the class video, made afresh for every class
// entered.
class ClassActivities : public QObject
{
    Q_OBJECT

public:
    // The quick test floats over `testHost`; `dialogParent` owns the tips.
    ClassActivities(QWidget *testHost, QWidget *dialogParent);
    ~ClassActivities() override;

    SheetMode *sheetMode() const;
    QuickTest *quickTest() const;

    // Drops the previous class's activities and makes the new class's.
    void replace(TzWebsocketClient *client, int planId);
    // False (with a tip) while the class answers a sheet.
    bool canFinishClass() const;
    // The test button: shows or hides the quick test; `testButton` comes
    // back once the hidden test is idle.
    void toggleQuickTest(bool classStarted, QWidget *testButton);
    void hideQuickTest();

private:
    void drop();

    QWidget *m_testHost;
    QWidget *m_dialogParent;
    QPointer<SheetMode> m_sheetMode;
    QPointer<QuickTest> m_quickTest;
};
