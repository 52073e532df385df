/*
 * Judges the file by its type and mode before reading its first line, and turns each failure into
 * a ConfigError that begins with key.
 */
#include "platform/linux/password_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/config.h"

namespace platform {

std::string readPasswordFile(const std::string& key, const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw ConfigError(key + ": cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw ConfigError(key + ": " + path + " is not a file");
  // Mode 0640 is refused as "its group", 0644 as "others", which wins when both bits are set.
  if (info.st_mode & (S_IRGRP | S_IROTH))
    throw ConfigError(key + ": " + path + " can be read by " +
                      (info.st_mode & S_IROTH ? "others" : "its group") +
                      "; make it readable by its owner only (chmod 600)");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError(key + ": cannot read " + path);
  std::string password;
  std::getline(in, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  // A blank first line ends here too, even when more text follows it.
  if (password.empty())
    throw ConfigError(key + ": " + path + " is empty; its first line is the password");
  return password;
}

}  // namespace platform
