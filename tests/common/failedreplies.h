#pragma once

// The ways an API request fails, as rows of a data-driven test: the
// columns "fault" (what the stand-in server plays) and "times" (how many
// requests it plays it to, so that every attempt of a request fails).

#include "devserver/devfault.h"
#include "service/tzhttpfnc.h"

#include <QMetaType>
#include <QTest>

Q_DECLARE_METATYPE(DevFault)

namespace FailedReplies {

inline void addRows()
{
    QTest::addColumn<DevFault>("fault");
    QTest::addColumn<int>("times");
    QTest::newRow("HTTP error on every attempt") << DevFault::httpStatus(500) << 1 + TzHttpFnc::DefaultRetries;
    QTest::newRow("refused code") << DevFault::appError(3001, QStringLiteral("登录已过期")) << 1;
    QTest::newRow("not JSON") << DevFault::notJson() << 1;
}

} // namespace FailedReplies
