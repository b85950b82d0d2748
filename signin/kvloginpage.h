#pragma once

#include "loginrecord.h"

#include "core/kvdropshadowwidget.h"

#include <QList>
#include <QString>

class KvGlobalConfig;
class KvLoginPageFnc;
class QJsonObject;
class QMovie;
class QTimer;

namespace Ui {
class KvLoginPage;
}

// The modal sign-in dialog that the program runs before anything else: an
// account and password (first tab) or a mobile number with a picture code
// and an SMS code (second tab). It keeps the history of accounts that signed
// in with a password, can remember their passwords and sign in by itself at
// start. Accepted 1000 ms after the server lets a teacher in; closing it
// rejects it.
class KvLoginPage : public KvDropShadowWidget
{
    Q_OBJECT

public:
    explicit KvLoginPage(const QString &userName, QWidget *parent = nullptr);
    ~KvLoginPage() override;

    // The text of the account box: after a password sign-in, the account.
    QString GetUserName() const;

    // The address the "Forgot" link opens.
    static QString forgottenPasswordUrl();

public slots:
    void OnUpdateLoginUi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_btnMenu_Close_clicked();
    void on_pushButtonLogin_clicked();
    void on_checkBoxRemember_stateChanged(int state);
    void on_checkBoxRemember_2_stateChanged(int state);
    void on_comboBox_name_currentIndexChanged(int index);
    void on_pushButton_forget_clicked();
    void ClearPassword();
    void UpdateVerifyCode();
    void on_Btn_getMobileCode_clicked();
    void onSendVerifyCode();
    void on_Btn_login_clicked();
    void OnImageCodeEditFinished();

private:
    // Connected by hand: the form's by-name connections know no such object.
    void on_accepted();

    void RequestImageCode();
    static void InitLoginUUID();

    // Fills the history and the account box; false when nobody signed in yet.
    bool readHistory();
    void writeHistory();
    void storeChoice(const QString &key, int state);
    void fillPassword(int index);
    void startLoading();
    void onPasswordLoginResult(bool ok, const QString &errorText);
    void onImageCodeReply(const QJsonObject &reply, const QString &errorText);
    void onSmsCodeReply(const QJsonObject &reply, const QString &errorText);
    void setPasswordWidgetsEnabled(bool enabled);
    void stopCountdown();

    Ui::KvLoginPage *ui;
    QMovie *m_loading = nullptr;
    KvLoginPageFnc *m_worker;
    KvGlobalConfig *m_settings;
    QList<LoginRecord> m_history;
    QTimer *m_countdown;
    int m_countdownTicks = 0;
    QString m_imageCode;
};
