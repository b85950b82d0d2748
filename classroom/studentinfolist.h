#pragma once

#include "studenttreeview.h"

#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class PanelFold;
class QPushButton;

namespace Ui {
class StudentInfoList;
}

// The student panel: a title row that folds it, the roster tree, and the
// class-wide switches (forbid hands up, end all speaking and
// the "More" menu of classroom activities). The live-class page has one;
// the student dock has a second one in its dock mode.
class StudentInfoList : public QWidget
{
    Q_OBJECT

public:
    explicit StudentInfoList(QWidget *parent = nullptr);
    ~StudentInfoList() override;

    StudentTreeView *studentTreeView() const;
    QCheckBox *forbidHandsUpCheckBox() const;
    // The search box over the tree.
    QLineEdit *searchEdit() const;
    void setFinishAllEnabled(bool enabled);
    // True while the fold button's "state" is "collapse": the list shows.
    bool isCollapsed() const;
    // The look inside the student dock: no tool bar and no fold button, a
    // close button, and no per-student menu.
    void setDockMode();
    QString currentGroupName() const { return m_currentGroupName; }
    // Whether the class has started; the main window's state by default.
    void setClassStartedCheck(std::function<bool()> check);

signals:
    void finishExpand();
    void beforeCollapse();
    void finishCollapse();
    void closeWindow();

public slots:
    void AdjustSearchButtonIcon();
    void on_checkAttendence_clicked();
    void on_testMic_clicked();
    void on_thumbUp_clicked();
    void on_rank_clicked();
    void updateCurrentGroup(QString name);
    void onCheckForbidHandsUp(int state);
    void onExpand();
    void enableThumbupBtn();
    void on_btnExpandCollapse_clicked();
    void on_btnFinishAllStudent_clicked();
    void on_btnMore_clicked();
    void onRedPacket();
    void onSigned();
    void onResponder();
    void onRandomCall();
    void onThumbUpAll();
    void on_btnClose_clicked();
    void openRedPacketDialog(QPoint pos);

private:
    std::unique_ptr<Ui::StudentInfoList> ui;
    PanelFold *m_fold;
    QPushButton *m_searchButton;
    QString m_currentGroupName;
    std::function<bool()> m_classStarted;
};
