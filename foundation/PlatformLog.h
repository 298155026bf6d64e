#pragma once
// The platform's log with three severities. Lines go to standard error unless a sink is installed
// (the application routes them to the engine log; tests capture them).
#include <functional>
#include <string_view>

namespace lib::utils {

enum class LogSeverity { Info, Warning, Error };

class PlatformLog {
 public:
  using Sink = std::function<void(LogSeverity, std::string_view)>;

  static void Write(LogSeverity inSeverity, std::string_view inText);
  static void Info(std::string_view inText) { Write(LogSeverity::Info, inText); }
  static void Warning(std::string_view inText) { Write(LogSeverity::Warning, inText); }
  static void Error(std::string_view inText) { Write(LogSeverity::Error, inText); }

  // Installs a sink and returns the previous one; an empty sink restores standard error.
  static Sink SetSink(Sink inSink);
};

}  // namespace lib::utils
