#pragma once

#include "quicktestsupport.h"
#include "testpage.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace Ui {
class QuickTest;
}
class QuickTestPageBridge;
class QuickTestWebPage;
class RemoveableCheckBox;
class SheetMode;
class TimeCounter;

// The teacher's quick-test window: a frameless tool window centred over
// the live class that shows the answer-card web page. It turns the page's
// commands into calls on the quick-test support, and the support's news
// into parameter texts the page pulls and page functions it runs.
class QuickTest : public TestPage
{
    Q_OBJECT

public:
    enum Status { Compose = 0, Answering = 1, Published = 2 };

    explicit QuickTest(QWidget *parent = nullptr);
    ~QuickTest() override;

    // The class entry's answer-sheet engine; the support becomes its parent.
    void setSheetMode(SheetMode *engine);
    QuickTestSupport *support() { return &m_support; }
    int status() const { return m_status; }
    // The web page, built when the window is first shown (the web engine is
    // heavy); null before, or when the web plugin could not be loaded.
    QuickTestWebPage *webPage() const { return m_page.get(); }
    void ensurePage();

    QAbstractButton *tabButton() override { return m_tabButton; }
    bool isBusy() override { return m_status == Answering; }
    void setZoomFactor(double factor) override;

signals:
    void sigClicked();
    void SendCollpaseSheet();

public slots:
    // The page's side of the web channel.
    void cmdLinkClicked(const QString &url);
    void collpaseSheet();
    int getQuestionId(int userid, int status);
    QString getParameter() const { return m_parameter; }
    QString getCandidateParam() const { return m_candidateParam; }
    QString getGroupInfoParam() const { return m_groupInfoParam; }
    QString getGroupCandidateParam() const { return m_groupCandidateParam; }
    QString getRankInfoParam() const { return m_rankInfoParam; }
    QString getUpdateParam() const { return m_updateParam; }
    QString getUpdateGroupParam() const { return m_updateGroupParam; }
    QString getUpdateStatusParam() const { return m_updateStatusParam; }
    QString getUpdateSelectBarParam() const { return m_updateSelectBarParam; }

    // The support's side.
    void QuestionPosted();
    void QuestionTackback();
    void QuestionPublished();
    void updateQuestionAnswerInfo(QString option, QString names, int count);
    void updateQuestionAnswerInfoList(QList<strc_stdSheetinfo> list, bool judge);
    void uPDateQuickTestAnswer(QString option, QString names, QString uids, int count);
    void updateGroupAnswerInfo(QString groupId, QString option, QString &name, int count, int total);
    void OnUpdateStatusInfo(sheetStatus rightStatus, sheetStatus wrongStatus, sheetStatus unanswerStatus);
    void OnUpdateSelectBarInfo(QList<stdSheetItem> items);

    void ChangeStatus(int status);
    void AdjustGeometry();
    void UpdateTimeTag(QString tags);

    // The native form.
    void AddSelectionOptionCheckBox(QString option, bool visible);
    void ShowSelectionOptionCheckBox();
    void CheckSelectionOptionButton();
    void QuickTestTypeSelect();
    void CheckSendable();
    void on_lineEdit_blank_textChanged(const QString &text);
    void on_pushButton_send_clicked();
    void on_pushButton_publish_clicked();
    void on_pushButton_force_completed_clicked();
    void on_pushButton_next_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void runScript(const QString &script);
    void publish();
    // A correction of the question the server refused: the page's link and the teacher are told.
    void correctionFailed(int questionId, int userid, const QString &error);
    QString candidateText() const;
    static int percentOf(int count, int total);
    void showInspectMenu(const QPoint &position);
    void watchGeometry();

    std::unique_ptr<Ui::QuickTest> ui;
    QList<RemoveableCheckBox *> m_optionBoxes;
    QWidget *m_addOption = nullptr;
    TimeCounter *m_timeCounter;
    int m_status = Compose;
    QuickTestSupport m_support;
    QAbstractButton *m_tabButton = nullptr;
    QString m_parameter;
    QString m_candidateParam;
    QString m_groupInfoParam;
    QString m_groupCandidateParam;
    QString m_rankInfoParam;
    QString m_updateParam;
    QString m_updateGroupParam;
    QString m_updateStatusParam;
    QString m_updateSelectBarParam;
    QuickTestPageBridge *m_bridge;
    std::unique_ptr<QuickTestWebPage> m_page;
    bool m_pageTried = false;
};
