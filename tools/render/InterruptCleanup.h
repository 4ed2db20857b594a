#pragma once

// A render stopped from outside (Ctrl-C, a closed terminal, a plain kill)
// would leave its unfinished hidden temporary file beside the output, as big
// as the render had got. While a temporary is registered here, SIGINT,
// SIGHUP and SIGTERM remove it before the process ends as the signal asks.

// Installs the handlers, except for a signal the process was started to
// ignore (as nohup ignores SIGHUP). The tool's main calls it once.
void removeTemporariesOnInterrupt();

// While registered, the file at `path` is removed on those signals. False
// when it cannot be kept (too long a path, or too many at once): then it is
// only removed the usual way. The tool writes its files from one thread.
bool registerTemporary (const char* path) noexcept;
void forgetTemporary (const char* path) noexcept;
