#pragma once

#include "capturecommand.h"

namespace platform {

// Delivers one command to the helper's endpoint and waits, bounded, for its
// answer: the sending side of the command channel, for every sender of the
// main program.
class CaptureCommandSender
{
public:
    enum class Result {
        NoHelper, // no endpoint listens: nothing was sent
        Done,     // handled
        Refused,  // the helper refused the command
        NoAnswer, // sent, but no answer came in time
    };

    // A command with no answer within `timeoutMs` counts as NoAnswer; a
    // helper that ends right after answering (Close) still answers first.
    static Result send(quint32 code, const QByteArray &payload, int timeoutMs = 5000);
    // Whether a helper listens now (a connection is made and closed at once).
    static bool isHelperListening(int timeoutMs = 500);

    static const char *resultName(Result result);
};

} // namespace platform
