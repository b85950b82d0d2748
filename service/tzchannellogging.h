#pragma once

#include <QLoggingCategory>

// The message channel logs a line for every frame and message it handles.
// Both categories are on by default; QT_LOGGING_RULES can quieten them
// ("orbel.service.channel.debug=false").
Q_DECLARE_LOGGING_CATEGORY(lcTzChannel) // the channel client
Q_DECLARE_LOGGING_CATEGORY(lcTzRoster)  // the classroom messaging model
