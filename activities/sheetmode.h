#pragma once

#include "allstudentanswerinfojson.h"
#include "question.h"
#include "questionjsondatainfo.h"
#include "studentanswerinfo.h"
#include "templatequestion.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class TzWebsocketClient;

// The answer-sheet engine of one class entry. It loads the question
// templates and the lesson's question bank, posts questions to the class
// (1016), collects the students' answers (1018), publishes (1017) or takes
// back (1019) and knows whether a question is running. A question starts and
// ends only when its own message comes back over the class channel.
class SheetMode : public QObject
{
    Q_OBJECT

public:
    using ResultFunc = std::function<void(bool)>;

    // How long posting and publishing stay refused after a post, a
    // publication or a take-back.
    static constexpr int PostGuardMs = 1000;
    // How long the tally of a quick test waits after the last answer.
    static constexpr int UpdateDelayMs = 1000;

    SheetMode(TzWebsocketClient *client, int planId, QObject *parent = nullptr);
    ~SheetMode() override;

    void setClient(TzWebsocketClient *client);

    bool isAnswerInProgress() const { return quickKind > -1 && quickQuestionId > -1; }

    QList<Question> preparedQuestionList() const { return preparedQuestions; }
    QList<StudentAnswerInfo> answeredStudents() const { return answeredList; }
    QString currentQuestionIdText() const { return QString::number(quickQuestionId); }
    int sheetKind() const { return m_sheetKind; }
    int studentCount() const;
    QMap<int, QString> uidNameMap() const;
    QString studentName(const QString &uid) const;

    // Read by tests and the support.
    int planIdValue() const { return planId; }
    int questionKind() const { return quickKind; }
    int questionId() const { return quickQuestionId; }
    QString currentRightAnswer() const { return rightAnswer; }
    QString lastErrorText() const { return lastError; }
    bool isPostBlocked() const { return postTimer->isActive(); }
    // The waits of PostGuardMs and UpdateDelayMs, for a test that holds one
    // for as long as it needs; a wait that runs lasts the new time from now.
    void setPostGuardMs(int ms) { postTimer->setInterval(ms); }
    void setUpdateDelayMs(int ms) { updateTimer->setInterval(ms); }
    // Sends the answer update that waits for more answers at once; false
    // when none was waiting.
    bool flushAnswerUpdate();
    bool areTemplatesLoaded() const { return templatesLoaded; }
    bool isBankLoaded() const { return bankLoaded; }

signals:
    void preparedQuestionChanged(QList<Question> questions);
    void postQuestionSig(Question question);
    void postQuestion(int id);
    void publishQuestion(int id);
    void takeBackpublishQuestion(int id);
    void autoThumbup();
    void studentAnswer(int type, StudentAnswerInfo *info);
    void UpdateSurveryInfo();
    void UpdateQuickTestInfo(int type, StudentAnswerInfo *info);
    void publishedAnswer();
    void timeElapsed(QString lapsed);
    void ChoiceTPLPrepared(QJsonArray arr);
    void InteractiveTPLPrepared(QJsonArray arr);
    void TrueOrFalseTPLPrepared(QJsonArray arr);
    void FillBlankTPLPrepared(QJsonArray arr);

public slots:
    void PostQuestion(int index);
    // False when the publication was refused (too soon after a post, or no
    // question running); nothing is sent then.
    bool PublishedAnswer(QList<StudentAnswerInfo> RightAswInfo, QList<StudentAnswerInfo> WrongAswInfo,
                         QJsonArray classRank);
    bool PublishedAnswer(QList<StudentAnswerInfo> RightAswInfo, QList<StudentAnswerInfo> WrongAswInfo);
    void TakebackAnswer();
    void TakebackAnswerSheet(int index);
    void TakebackSurveySheet(QList<StudentAnswerInfo> infos, QString answer, SheetMode::ResultFunc func);
    void TakebackQuickTest(AllStudentAnswerInfoJson allStudentAnswerInfoJson);
    void TakebackAnswerSheetById(QList<StudentAnswerInfo> infos, QString answer, QString id,
                                 SheetMode::ResultFunc func);
    void TakebackAnswerSheetByIdPiece(QList<StudentAnswerInfo> _infos, QString answer, QString id,
                                      SheetMode::ResultFunc func);
    void PostSurvey(int index, SheetMode::ResultFunc func);
    void PostQuickTest(QuestionJsonDataInfo questionJsonDataInfo);
    void PostQuickTest(TEMPLATE_QUESTION type, int phraseId, QString rightAnswer);
    void PostSurvey(int phraseId, QString rightAnswer);
    void PostPublishQuickTest(AllStudentAnswerInfoJson allStudentAnswerInfoJson, SheetMode::ResultFunc func);
    void UpdataALLInfo();

private slots:
    void OnReceiveQuestionMsg(QJsonArray jsonArray);
    void Timeout();
    void PostQuestionTimerOut();
    void UpdateQustionTimerOut();

private:
    void requestTemplates();
    void requestQuestionBank();
    QJsonArray templateAnswers(int type, int phraseId) const;
    void resetRunningQuestion(bool dropAnswers);
    void endRunningQuestion();
    void clearAnswers();
    qint64 secondsSinceQuestionStart() const;
    void postPrepared(const Question &question);
    bool matchesRunning(const QJsonObject &content) const;
    int preparedIndexOf(const QString &planExamId) const;
    void handleAnswer(const QJsonObject &message, const QJsonObject &content);
    void handleNameChange(const QJsonObject &message);
    QJsonObject rankEntry(const StudentAnswerInfo &info) const;
    QJsonArray buildRank() const;
    QJsonArray buildUnanswered() const;
    static void showError(const QString &text);
    // Shows the failed request's error and tells the caller; false when there is no error.
    static bool reportFailure(const QString &what, const QString &error, const ResultFunc &func);

    QList<Question> preparedQuestions;
    QList<StudentAnswerInfo> answeredList;
    // The user ids of answeredList, for a quick look-up.
    QSet<QString> answeredUids;
    // When the running question was posted; null before the first post.
    QDateTime questionStart;
    int currentIndex = -1;
    QTimer *clockTimer = nullptr;
    QTimer *postTimer = nullptr;
    QTimer *updateTimer = nullptr;
    bool bankLoaded = false;
    bool templatesLoaded = false;
    QPointer<TzWebsocketClient> client;
    int planId = 0;
    std::unique_ptr<StudentAnswerInfo> pendingAnswer;
    QString lastError;
    QJsonArray choiceTemplates;
    QJsonArray interactiveTemplates;
    QJsonArray trueFalseTemplates;
    QJsonArray fillTemplates;
    int sheetQuestionId = -1;
    int quickKind = -1;
    int m_sheetKind = -1;
    int quickQuestionId = -1;
    QString rightAnswer;
};
