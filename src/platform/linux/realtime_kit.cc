/*
 * Asks RealtimeKit over the system bus to raise one thread. askRealtimeKit reads the service's two
 * limits, applies the CPU time limit to this process, lowers the wanted priority to the permitted
 * maximum and only then sends the request. Both kinds of call go through callWithReply, which
 * blocks and turns a failure into text. The small wrapper types release the libdbus objects on
 * every return path.
 */
#include "platform/linux/realtime_kit.h"

#include <dbus/dbus.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr int kTimeoutMs = 1000;

// A private connection has to be closed before its last reference is dropped; unref alone is not
// enough.
struct ConnectionClose {
  void operator()(DBusConnection* c) const {
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;

struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Pairs dbus_error_init with dbus_error_free. Not copyable, since two copies would free the same
// strings. text() may be called only when set() is true: until then name and message are null.
class Error {
 public:
  Error() { dbus_error_init(&error_); }
  ~Error() { dbus_error_free(&error_); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  DBusError* get() { return &error_; }
  bool set() const { return dbus_error_is_set(&error_); }
  std::string text() const { return std::string(error_.name) + ": " + error_.message; }

 private:
  DBusError error_;
};

// Sends call and waits for its reply; null with the reason on failure.
Message callWithReply(DBusConnection* bus, DBusMessage* call, std::string& reason) {
  Error error;
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(bus, call, kTimeoutMs, error.get());
  // Reason is written only on failure; after a reply it keeps what it held.
  if (reply == nullptr) reason = error.set() ? error.text() : "no reply";
  return Message(reply);
}

// One integer property of the service (int32 or int64 inside the variant).
bool readIntProperty(DBusConnection* bus, const char* name, int64_t& value, std::string& reason) {
  Message call(
      dbus_message_new_method_call(kService, kPath, "org.freedesktop.DBus.Properties", "Get"));
  if (!call) return false;
  // libdbus takes the address of a string pointer, so the name needs a variable of its own.
  const char* interface = kService;
  dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                           DBUS_TYPE_INVALID);
  Message reply = callWithReply(bus, call.get(), reason);
  if (!reply) return false;
  DBusMessageIter top, variant;
  // dbus_message_iter_init returns false for a reply without arguments, so top is not examined
  // then.
  if (!dbus_message_iter_init(reply.get(), &top) ||
      dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT) {
    reason = std::string(name) + ": not a variant";
    return false;
  }
  dbus_message_iter_recurse(&top, &variant);
  // dbus_message_iter_get_basic writes as many bytes as the wire type has, so each case reads into
  // a variable of exactly that width and widens it afterwards.
  switch (dbus_message_iter_get_arg_type(&variant)) {
    case DBUS_TYPE_INT32: {
      dbus_int32_t v = 0;
      dbus_message_iter_get_basic(&variant, &v);
      value = v;
      return true;
    }
    case DBUS_TYPE_INT64: {
      dbus_int64_t v = 0;
      dbus_message_iter_get_basic(&variant, &v);
      value = v;
      return true;
    }
    default:
      reason = std::string(name) + ": not an integer";
      return false;
  }
}

}  // namespace

// The grant starts at priority 0, so every early return counts as a refusal; the priority is
// filled in only after the service has accepted.
RealTimeGrant askRealtimeKit(pid_t tid, int wanted) {
  RealTimeGrant grant;
  Error error;
  // A private connection, closed again: nothing of the bus stays behind.
  Connection bus(dbus_bus_get_private(DBUS_BUS_SYSTEM, error.get()));
  if (!bus) {
    grant.reason = error.set() ? error.text() : "no system bus";
    return grant;
  }
  // libdbus makes bus connections end the whole process when the bus disconnects; losing the bus
  // must not stop the program.
  dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);

  int64_t maxPriority = 0, maxRtTimeUs = 0;
  if (!readIntProperty(bus.get(), "MaxRealtimePriority", maxPriority, grant.reason) ||
      !readIntProperty(bus.get(), "RTTimeUSecMax", maxRtTimeUs, grant.reason))
    return grant;
  // The service lends real time only to a process that limits its own CPU
  // time without a sleep; a tick sleeps every few milliseconds.
  const rlimit limit{static_cast<rlim_t>(maxRtTimeUs), static_cast<rlim_t>(maxRtTimeUs)};
  // The limit is in microseconds, so 200000 would allow 0.2 s of CPU time without a blocking call.
  // It holds for the whole process and stays in force even when the request below is refused.
  if (maxRtTimeUs <= 0 || setrlimit(RLIMIT_RTTIME, &limit) != 0) {
    grant.reason = "RLIMIT_RTTIME could not be set";
    return grant;
  }
  // With wanted 10, a maximum of 20 gives 10 and a maximum of 5 gives 5; a negative maximum gives
  // 0 and is refused below. wanted must not be negative, as std::clamp needs its bounds in order.
  const int priority = static_cast<int>(std::clamp<int64_t>(maxPriority, 0, wanted));
  if (priority <= 0) {
    grant.reason = "the service grants no real-time priority";
    return grant;
  }

  Message call(dbus_message_new_method_call(kService, kPath, kService, "MakeThreadRealtime"));
  if (!call) return grant;
  // The variables must have the widths named by the type codes, because libdbus reads the values
  // through their addresses.
  const dbus_uint64_t thread = static_cast<dbus_uint64_t>(tid);
  const dbus_uint32_t asked = static_cast<dbus_uint32_t>(priority);
  dbus_message_append_args(call.get(), DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &asked,
                           DBUS_TYPE_INVALID);
  if (Message reply = callWithReply(bus.get(), call.get(), grant.reason)) {
    if (dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR) {
      grant.reason = dbus_message_get_error_name(reply.get());
    } else {
      grant.priority = priority;
    }
  }
  return grant;
}

}  // namespace platform
