/*
 * Defines both logging categories once, for the files that declare them.
 */
#include "tzchannellogging.h"

Q_LOGGING_CATEGORY(lcTzChannel, "orbel.service.channel")
Q_LOGGING_CATEGORY(lcTzRoster, "orbel.service.roster")
