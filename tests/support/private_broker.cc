/*
 * Runs one mosquitto process for the life of an object. The constructor writes the password file,
 * certificates and configuration into a fresh directory, then starts the process on a loopback
 * port picked once; stop and start reuse both, so clients can reconnect with the settings they
 * already hold. The destructor stops the process before it deletes the directory. Tests take their
 * connection values from settings and place, while publishRaw drives a libmosquitto client
 * directly.
 */
#include "support/private_broker.h"

#include <mosquitto.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/loopback.h"
#include "support/path_files.h"
#include "support/server_process.h"

namespace testing_support {

namespace {

namespace fs = std::filesystem;

const std::string kMosquitto = "/usr/sbin/mosquitto";
const std::string kPasswd = "/usr/bin/mosquitto_passwd";
const std::string kOpenssl = "/usr/bin/openssl";
constexpr auto kPatience = std::chrono::seconds(20);

}  // namespace

std::string PrivateBroker::unavailableReason() {
  for (const std::string& p : {kMosquitto, kPasswd, kOpenssl})
    if (!fs::exists(p)) return p + " is not installed";
  return {};
}

PrivateBroker::PrivateBroker(BrokerOptions options) : options_(options) {
  char pattern[] = "/tmp/kalmo-broker-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  port_ = freeLoopbackPort();
  // The -c flag creates the password file anew, so this command comes first, and those for the
  // position users, without the flag, add to it.
  run(kPasswd + " -c -b " + root_ + "/broker.passwd " + kUser + " " + kPassword);
  if (options_.accessList) {
    for (const char* user : kPositionUsers)
      run(kPasswd + " -b " + root_ + "/broker.passwd " + user + " " + kPassword);
    // Mosquitto puts the logged-in user's name in place of %u: RUN may write kalmo/a/b/RUN/x but
    // not kalmo/a/b/MULT/x, while both may read either.
    writeFileAt(root_ + "/broker.acl", "pattern read kalmo/#\npattern write kalmo/+/+/%u/#\n");
  }
  writePasswordFile("password", kPassword);
  // Started as root, mosquitto would otherwise change to another account, which cannot enter a
  // directory that mkdtemp makes with mode 0700; hence user root.
  std::string conf =
      "per_listener_settings false\n"
      "allow_anonymous false\n"
      "password_file " +
      root_ +
      "/broker.passwd\n"
      "persistence " +
      (options_.persistence ? "true" : "false") +
      "\n"
      "persistence_location " +
      root_ +
      "/\n"
      "user root\n"
      "set_tcp_nodelay true\n"
      "log_dest file " +
      root_ +
      "/broker.log\n"
      "listener " +
      std::to_string(port_) + " 127.0.0.1\n";
  if (options_.accessList) conf += "acl_file " + root_ + "/broker.acl\n";
  if (options_.tls) {
    std::string ca = root_ + "/ca", server = root_ + "/server";
    writeFileAt(root_ + "/san.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    run(kOpenssl + " req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=kalmo-test-ca -keyout " +
        ca + ".key -out " + ca + ".crt");
    run(kOpenssl + " req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + server +
        ".key -out " + server + ".csr");
    run(kOpenssl + " x509 -req -days 2 -in " + server + ".csr -CA " + ca + ".crt -CAkey " + ca +
        ".key -CAcreateserial -extfile " + root_ + "/san.ext -out " + server + ".crt");
    conf += "cafile " + ca + ".crt\ncertfile " + server + ".crt\nkeyfile " + server + ".key\n";
  }
  writeFileAt(root_ + "/mosquitto.conf", conf);
  start();
}

PrivateBroker::~PrivateBroker() {
  stop();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void PrivateBroker::run(const std::string& command) const {
  if (std::system((command + " >>" + root_ + "/setup.log 2>&1").c_str()) != 0)
    throw std::runtime_error("failed: " + command + "\n" + readFileAt(root_ + "/setup.log"));
}

std::string PrivateBroker::writePasswordFile(const std::string& name,
                                             const std::string& password) const {
  std::string path = root_ + "/" + name;
  writeFileAt(path, password + "\n");
  ::chmod(path.c_str(), 0600);
  return path;
}

void PrivateBroker::start() {
  std::string output = root_ + "/broker.out";
  pid_ = startServer(kMosquitto, {"-c", root_ + "/mosquitto.conf"}, output, port_, kPatience);
  if (pid_ < 0)
    throw std::runtime_error("the broker did not start: " + readFileAt(output) +
                             readFileAt(root_ + "/broker.log"));
}

void PrivateBroker::stop() {
  stopServer(pid_, SIGTERM);
}

void PrivateBroker::forget() {
  std::error_code ignored;
  // A running broker keeps its state in memory, and a persistent one writes it out on exit, so
  // call this between stop and start. A file that does not exist is no error.
  fs::remove(root_ + "/mosquitto.db", ignored);
}

platform::StationLinkSettings PrivateBroker::settings(const std::string& station) const {
  platform::StationLinkSettings s;
  s.host = "127.0.0.1";
  s.port = port_;
  s.station = station;
  // With the access list the station must be one of kPositionUsers, or the login is refused; they
  // all share kPassword, so one password file serves them.
  s.user = options_.accessList ? station : kUser;
  s.passwordFile = passwordFile();
  if (options_.tls) s.tlsCa = caFile();
  return s;
}

platform::StationLinkPlace PrivateBroker::place(const std::string& station, std::string_view call,
                                                std::string_view contest, int copy) const {
  return {std::string(call), std::string(contest), "kalmo test",
          root_ + "/" + station + "-" + std::to_string(copy) + ".NET"};
}

void PrivateBroker::publishRaw(const std::string& topic, const std::string& payload, bool retain,
                               const std::string& user) const {
  mosquitto_lib_init();
  mosquitto* client = mosquitto_new(nullptr, true, nullptr);
  mosquitto_username_pw_set(client, user.c_str(), kPassword);
  if (options_.tls) mosquitto_tls_set(client, caFile().c_str(), nullptr, nullptr, nullptr, nullptr);
  if (mosquitto_connect(client, "127.0.0.1", port_, 10) != MOSQ_ERR_SUCCESS)
    throw std::runtime_error("the hostile client cannot connect");
  bool done = false;
  mosquitto_user_data_set(client, &done);
  mosquitto_publish_callback_set(
      client, [](mosquitto*, void* flag, int) { *static_cast<bool*>(flag) = true; });
  // With quality of service 1 the callback comes when the broker acknowledges the message; with 0
  // it would come once the bytes were sent.
  mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                    payload.data(), 1, retain);
  // No network thread runs, so these calls carry the login, message and acknowledgement, and the
  // callback runs inside them on this thread; a plain bool on the stack is enough.
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done && std::chrono::steady_clock::now() < deadline) mosquitto_loop(client, 100, 1);
  mosquitto_disconnect(client);
  mosquitto_destroy(client);
  if (!done) throw std::runtime_error("the broker did not take the hostile message");
}

}  // namespace testing_support
