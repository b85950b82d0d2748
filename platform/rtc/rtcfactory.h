#pragma once

namespace rtc {

class IRtcEngine;
class LocalRtcEngine;

// The process's one engine, made on the first call once the application
// object exists (null before) and released when the application object
// goes away, so its threads and devices end with the program.
IRtcEngine *createRtcEngine();
// The same engine with its simulation hooks, for tests and development runs.
LocalRtcEngine *localRtcEngine();
// The engine's version text; `build` (may be null) receives the build number.
const char *getVersion(int *build);

} // namespace rtc
