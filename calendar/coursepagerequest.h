#pragma once

#include "service/tzhttpfnc.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// One request of a course page's data object, guarded by a busy name of the
// HTTP service: a second request under the same name while one runs is
// dropped. The busy name is released when the reply arrives, also when the
// data object is gone by then; a gone object's reply is dropped. A failed
// reply keeps the data; a cancelled one stores its (empty) result.
class CoursePageRequest
{
public:
    using Start = std::function<void(TzHttpCallback completion)>;
    using Store = std::function<void(const QJsonObject &result)>;
    using Done = std::function<void(bool stored)>;

    // False when the name was busy and nothing was sent; `done` then never runs.
    static bool send(QObject *owner, const QString &busyName, const Start &start, Store store, Done done);
};
