#pragma once

#include <QObject>
#include <QString>

// The classroom messaging model: the roster and the classroom signals. For
// now it takes the answers to students' QR sign-in requests; the roster that
// they update comes with the model itself.
class TzWebsocketMode : public QObject
{
    Q_OBJECT

public:
    static TzWebsocketMode *instance();

public slots:
    // A student's QR sign-in request `id` was answered.
    void onLoginResponse(int uid, int token, const QString &id);

private:
    TzWebsocketMode() = default;
};
