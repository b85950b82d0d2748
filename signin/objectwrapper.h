#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

// Lets an asynchronous callback find out whether the page that started the
// request still exists: the page registers itself under a name, and the
// callback asks for it by that name and gets null once it is gone.
//
//     auto *wrapper = new ObjectWrapper({{QStringLiteral("this"), this}});
//     TzHttpFnc::instance()->GetSomethingAsync(..., [wrapper](const QJsonObject &reply, const QString &error) {
//         auto *page = qobject_cast<MyPage *>(wrapper->GetObject(QStringLiteral("this")));
//         wrapper->deleteLater();
//         if (!page)
//             return;
//         ...
//     });
class ObjectWrapper : public QObject
{
    Q_OBJECT

public:
    explicit ObjectWrapper(const QMap<QString, QObject *> &objects);

    // The object registered under `name`; null when it was destroyed or was
    // never registered (a name asked for is remembered with a null object).
    QObject *GetObject(const QString &name);

private slots:
    void objectDestoried();

private:
    QMap<QString, QPointer<QObject>> m_objects;
};
