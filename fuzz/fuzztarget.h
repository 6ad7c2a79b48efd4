#pragma once
// A fuzz target is a function of the input bytes. The fuzz build wraps each one in libFuzzer's
// entry point; the regression test runs them all over the kept inputs in the normal build.
#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vd::fuzz {

// A broken invariant aborts, so that the fuzzer keeps the input as a crash.
inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

void rowset(const QByteArray& input);
void rtf(const QByteArray& input);
void inifile(const QByteArray& input);
void ipnianswer(const QByteArray& input);
void zipcheck(const QByteArray& input);
void dumpcopy(const QByteArray& input);

}  // namespace vd::fuzz

#ifdef VD_FUZZ_ENTRY
// Text documents and fonts need a GUI application; the offscreen platform needs no display.
#define VD_FUZZ_MAIN(target)                                                         \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                    \
    qputenv("QT_QPA_PLATFORM", "offscreen");                                         \
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);                 \
    (void)app;                                                                       \
    return 0;                                                                        \
  }                                                                                  \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {          \
    target(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));        \
    return 0;                                                                        \
  }
#else
#define VD_FUZZ_MAIN(target)
#endif
