#pragma once

#include "answersbystudent.h"
#include "sheetstatus.h"
#include "stdsheetitem.h"
#include "strc_stdsheetinfo.h"
#include "studentanswerinfo.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include "sheetmode.h"

// What stands behind the quick-test page: posts quick tests and prepared
// questions through the answer-sheet engine, tallies every answer into the
// page's statistics, ranks the fastest students and the groups, publishes,
// takes back and praises. It becomes the engine's parent.
class QuickTestSupport : public QObject
{
    Q_OBJECT

public:
    explicit QuickTestSupport(QObject *parent = nullptr);

    // Takes the class entry's engine: becomes its parent and follows its signals.
    void setSheetMode(SheetMode *engine);
    SheetMode *engine() const { return sheetMode; }

    int currentQuestionId() const;
    void recorrectAnswer(int uid, int status);

    Q_INVOKABLE void postQuestion(int index);
    Q_INVOKABLE void takebackAnswerSheet();
    // False when the engine refused (too soon after posting, or nothing running).
    Q_INVOKABLE bool publishAnswer();
    Q_INVOKABLE void postQuickTest(int type, QString candidates, QString answers);
    Q_INVOKABLE void takebackQuickTest();
    Q_INVOKABLE bool publishQuickTestAnswer();
    Q_INVOKABLE QStringList getCandidates() const { return candidates; }
    Q_INVOKABLE QStringList getZanButtonList() const { return zanButtons; }
    Q_INVOKABLE QList<bool> getZanVisibilityList() const;
    Q_INVOKABLE int getAppliedStudentCount() const;
    Q_INVOKABLE QList<StudentAnswerInfo> getStudentAnserInfo() const;
    Q_INVOKABLE QVariantList getTopFiveInfo() const;
    Q_INVOKABLE QJsonArray getRankInfo();
    Q_INVOKABLE int GetppliedStudentsCount() const { return getAppliedStudentCount(); }

    // Read by tests.
    QList<StudentAnswerInfo> correctedRightList() const { return correctedRight; }
    QList<StudentAnswerInfo> correctedWrongList() const { return correctedWrong; }
    QSet<int> rightUidSet() const { return rightUids; }
    QString rightAnswerText() const { return correctAnswer; }

signals:
    void questionPosted();
    void answerSheetTakened();
    void answerPublished();
    void quickTestPosted();
    void quickTestTackened();
    void quickTestPublished();
    void updateQuestionAnswerInfo(QString option, QString names, int count);
    void updateQuestionAnswerInfoList(QList<strc_stdSheetinfo> list, bool judge);
    void uPDateQuickTestAnswer(QString option, QString names, QString Ids, int count);
    void updatePreparedQuestionGroupAnswerInfo(QString groupId, QString option, QString &name, int count, int total);
    void updateStatisticInfo(QString info);
    void updateGroupAnswerInfo(QString groupId, QString option, QString &name, int count, int total);
    void updateStatusInfo(sheetStatus rightStatus, sheetStatus wrongStatus, sheetStatus unanswerStatus);
    void updateSelectBarInfo(QList<stdSheetItem> items);

public slots:
    void zanToQuetionRight();
    void zanToQuickTestRight();

private slots:
    void StudentAnswered(int type, StudentAnswerInfo *stdInfo);
    void HandleQuestionsPosted();
    void HandleQuestionPublished();
    void HandleQuestionTackenBack();
    void AutoThumbUp();

private:
    struct Working;

    void tallyFillBlank(int type, StudentAnswerInfo *stdInfo, Working &w);
    void tallyTrueFalse(Working &w);
    void tallyChoice(Working &w);
    void tallyPreparedFill(Working &w);
    void emitSummary(int right, Working &w);
    void emitGroup(const QString &groupId, const QString &option, int count, int total);
    // A group's figures under the right label, the wrong label and "未答".
    void emitRightWrongMissing(const QString &groupId, int right, int wrong, int total);
    void sendThumbUps() const;
    // The teacher's corrections over the automatic judgement, in rightUids.
    void countCorrections();

    QList<StudentAnswerInfo> correctedRight;
    QList<StudentAnswerInfo> correctedWrong;
    QPointer<SheetMode> sheetMode;
    QString correctAnswer;
    QList<StudentAnswerInfo> answerSnapshot;
    QStringList candidates;
    QStringList zanButtons;
    QStringList rightTimeLines;
    QStringList answerLines;
    AnswersByStudent autoRight;
    AnswersByStudent autoWrong;
    int lastAnswerKind = -1;
    int quickTestType = -1;
    int preparedType = -1;
    QSet<int> rightUids;
    QJsonArray classRank;
};
