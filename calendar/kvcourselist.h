#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class Widget;

namespace Ui {
class KvCourseList;
}

// The teacher's home page in the main window: avatar and name, the page
// buttons and the switch-account button on the left, and the lesson
// calendar, the settings and the version information on the right.
class KvCourseList : public QWidget
{
    Q_OBJECT

public:
    // `accountType` goes to the update check; the version is not kept.
    KvCourseList(const QString &accountType, const QString &version, QWidget *parent = nullptr);
    ~KvCourseList() override;

    Widget *calendarPage() const { return m_calendarPage; }

signals:
    void loadFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void WentToClassRoom(double courseId, double classId, double planId);
    void WebViewReload();
    void LanguageSet(const QString &language);
    void GoToVersionTab();
    void GotoLivingTable();
    void SettingPrepared();
    void ResetSettings();
    void SaveSettings();
    void addJSObject();
    void OnLinkClicked(const QUrl &url);
    void on_pushButton_exit_clicked();
    void OnPageButtonToggled(QAbstractButton *button, bool checked);
    void SettingChanged();
    void SubmitLog();
    void on_pageStack_currentChanged(int index);
    void on_pushButton_upgrade_clicked();
    void GetCurrent();
    void GetCurrentError();
    void GetLatest();
    void GetLatestError();
    void ShowUpgradeInfoPage();

private:
    void showCalendar();

    Ui::KvCourseList *ui;
    Widget *m_calendarPage = nullptr;
    QString m_accountType;
    QButtonGroup *m_pageButtons = nullptr;
};
