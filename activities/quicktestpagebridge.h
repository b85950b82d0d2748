#pragma once

#include <QObject>

class QuickTest;

// What the quick-test page may call, registered on its web channel as
// "base": the commands, the answer correction and the parameter getters,
// nothing else of the window.
class QuickTestPageBridge : public QObject
{
    Q_OBJECT

public:
    explicit QuickTestPageBridge(QuickTest *window);

public slots:
    void cmdLinkClicked(const QString &url);
    void collpaseSheet();
    int getQuestionId(int userid, int status);
    QString getParameter() const;
    QString getCandidateParam() const;
    QString getGroupInfoParam() const;
    QString getGroupCandidateParam() const;
    QString getRankInfoParam() const;
    QString getUpdateParam() const;
    QString getUpdateGroupParam() const;
    QString getUpdateStatusParam() const;
    QString getUpdateSelectBarParam() const;

private:
    QuickTest *m_window;
};
