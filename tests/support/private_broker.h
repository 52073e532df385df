// A private MQTT broker for the station-link tests: mosquitto with its own
// configuration, password file and (on request) persistence and TLS from a
// CA the test makes with openssl, in a temporary directory, on a free
// loopback port. It can be stopped and started again on the same port.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/station_settings.h"

namespace testing_support {

struct BrokerOptions {
  bool persistence = false;
  bool tls = false;
  // Each position its own user (named as the position, with kPassword),
  // allowed to write only its own position's topics, as the README's
  // access list has it; the user kUser may then only read.
  bool accessList = false;
};

class PrivateBroker {
 public:
  static constexpr const char* kUser = "station";
  static constexpr const char* kPassword = "s3cret-Pa55";

  // Empty when a broker can be started here, else why not.
  static std::string unavailableReason();

  explicit PrivateBroker(BrokerOptions options = {});
  ~PrivateBroker();  // stops the broker and removes its directory
  PrivateBroker(const PrivateBroker&) = delete;
  PrivateBroker& operator=(const PrivateBroker&) = delete;

  void stop();   // SIGTERM: a persistent broker saves its state
  void start();  // on the same port; returns once it accepts connections
  // Loses everything it knew: a restart without its persistence file.
  void forget();

  int port() const { return port_; }
  const std::string& root() const { return root_; }
  // The users of the access list.
  static constexpr const char* kPositionUsers[] = {"RUN", "MULT", "M2", "M3"};

  // Settings that reach this broker as the given position, with the right
  // password file (and CA when TLS); with the access list as its own user.
  platform::StationLinkSettings settings(const std::string& station) const;
  // Where a position of the station keeps its link's state, in the broker's
  // directory; another copy of the position (a second kalmo under the same
  // name) has a file of its own.
  platform::StationLinkPlace place(const std::string& station, std::string_view call,
                                   std::string_view contest, int copy = 0) const;
  std::string passwordFile() const { return root_ + "/password"; }
  std::string caFile() const { return root_ + "/ca.crt"; }
  // Writes a password file for another password, mode 0600.
  std::string writePasswordFile(const std::string& name, const std::string& password) const;

  // Publishes bytes on a topic as a client of its own (a hostile one, say,
  // logged in as user with kPassword), and returns once the broker has
  // taken them (or, refused by the access list, dropped them).
  void publishRaw(const std::string& topic, const std::string& payload, bool retain = true,
                  const std::string& user = kUser) const;

 private:
  void run(const std::string& command) const;

  BrokerOptions options_;
  std::string root_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace testing_support
