#pragma once

#include <QTest>

namespace TestSupport {

// For a test that shows something does NOT happen: gives it `ms` to happen
// anyway, with the event loop running. Everything a test waits FOR waits for
// its condition instead (QTRY_*, QSignalSpy::wait, QTest::qWaitFor).
inline void expectNothingFor(int ms)
{
    QTest::qWait(ms);
}

} // namespace TestSupport
