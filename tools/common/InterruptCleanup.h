#pragma once

// A render stopped from outside (Ctrl-C, Ctrl-\, a closed terminal or pipe,
// a kill, a CPU-time limit, a timer) would leave its unfinished hidden
// temporary file beside the output, as big as the render had got. While a
// temporary is registered here, every signal that would end the process and
// can be caught removes it before the process ends as the signal asks; only
// SIGKILL and the faults of a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGTRAP, SIGSYS) leave it.

// Installs the handlers where a signal still has its default action: not
// for one the process was started to ignore (as nohup ignores SIGHUP) or
// ignores by then (the render tool ignores SIGXFSZ, so a file-size limit
// fails the write, which removes the file). The tool's main calls it once.
void removeTemporariesOnInterrupt();

// While registered, the file at `path` is removed on those signals. False
// when it cannot be kept (too long a path, or too many at once): then it is
// only removed the usual way. The tool writes its files from one thread.
bool registerTemporary (const char* path) noexcept;
void forgetTemporary (const char* path) noexcept;
