/*
 * Runs the install as a shell command, then renames the resulting tree, stopping at the first step
 * that fails.
 */
#include "e2e/installed_tree.h"

#include <filesystem>
#include <system_error>

#include "support/command.h"

namespace e2e {

std::string installMovedTree(const std::string& directory, std::string* failure) {
  using testing_support::shellQuoted;
  const testing_support::CommandResult r =
      testing_support::runCommand("cmake --install " + shellQuoted(KALMO_BINARY_DIR) +
                                  " --prefix " + shellQuoted(directory + "/prefix"));
  if (r.status != 0) {
    *failure = "cmake --install: " + r.out + r.err;
    return {};
  }
  const std::string moved = directory + "/moved";
  // With an error code rename reports instead of throwing, so a non-empty "moved" left by an
  // earlier call comes back through *failure.
  std::error_code ec;
  std::filesystem::rename(directory + "/prefix", moved, ec);
  if (ec) {
    *failure = "cannot move the installed tree: " + ec.message();
    return {};
  }
  return moved;
}

}  // namespace e2e
