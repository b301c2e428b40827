/*
 * A process-wide queue of error codes with an optional callback: Post appends a code, and each
 * Update takes only the oldest, passes its code and name to the callback, then logs it at fatal
 * level.
 */
#include "foundation/system_error.h"

#include "foundation/log.h"

namespace util {

SystemError& SystemError::GetInstance() {
  static SystemError s_errors;
  return s_errors;
}

const char* SystemError::GetErrorName(int32_t code) {
  static const char* const kNames[] = {
      "DISC_NO_DISC",          "DISC_WRONG_DISC",       "DISC_RETRY_ERROR",           "DISC_FATAL_ERROR",
      "WIIMOTE_ERROR",         "WIIMOTE_BATTERY_LOW",   "WIIMOTE_CONNECTION_LOST",    "WIIMOTE_SIMPLE_PAIRING",
      "WIISAVE_START",         "WIISAVE_INSUFFICIENT_SPACE", "WIISAVE_DATA_CORRUPT",  "WIISAVE_MEMORY_CORRUPT",
      "WIISAVE_UPDATE",        "WIISAVE_NO_ACCESS",     "WIISAVE_INVALID_ACCESS",     "ONLINE_NO_SERVER"};
  // Codes 0 to 15 index the sixteen names; any other code gives "unknown".
  if (code < 0 || code >= 16) return "unknown";
  return kNames[code];
}

void SystemError::Update() {
  if (m_queue.empty()) return;
  int32_t code = m_queue.front();
  m_queue.pop_front();
  const char* name = GetErrorName(code);
  if (m_callback) m_callback(code, name, m_user);
  LOG_FATAL << "Error encountered : (" << code << ") " << name;
}

}  // namespace util
