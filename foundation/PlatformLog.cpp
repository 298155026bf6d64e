/*
 * Hands each log line to the one shared sink, or prints it to standard error while that sink is
 * empty.
 */
#include "foundation/PlatformLog.h"

#include <cstdio>
#include <string>
#include <utility>

namespace lib::utils {

namespace {
PlatformLog::Sink& CurrentSink() {
  static PlatformLog::Sink sink;
  return sink;
}
}  // namespace

void PlatformLog::Write(LogSeverity inSeverity, std::string_view inText) {
  if (auto& sink = CurrentSink()) {
    sink(inSeverity, inText);
    return;
  }
  const char* prefix = inSeverity == LogSeverity::Error ? "error: " : inSeverity == LogSeverity::Warning ? "warning: " : "";
  // The view need not end in a null character, so the precision passes its length.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(inText.size()), inText.data());
}

PlatformLog::Sink PlatformLog::SetSink(Sink inSink) { return std::exchange(CurrentSink(), std::move(inSink)); }

}  // namespace lib::utils
